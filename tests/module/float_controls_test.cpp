// The host thread's floating-point controls through the shipped module: whatever the host set
// (its own defaults, or a Direct3D 9 device of its own at 24-bit precision with other rounding),
// the plug-in leaves them as they were and its scaled decode picks the same source pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/plugin_loader.h"
#include "tests/support/float_controls_cases.h"
#include "tests/support/module_path.h"

namespace {

using brellin::dds::FloatControls;
using brellin::dds::KeepFloatControls;
using brellin::dds::ReadFloatControls;
using brellin::dds::WriteFloatControls;

const std::string kBc6hFile = std::string(BRELLIN_FIXTURES_DIR) + "/generated/dx10_bc6h_uf16_29x29.dds";

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A 20 × 20 A8R8G8B8 file whose pixel (x, y) holds blue x, green y, red 0x5A.
std::vector<uint8_t> IndexedImage() {
  constexpr uint32_t kSide = 20;
  std::vector<uint8_t> file(128, 0);
  Put32(file, 0, 0x20534444);  // "DDS "
  Put32(file, 4, 124);
  Put32(file, 8, 0x100F);  // caps, height, width, pitch, pixel format
  Put32(file, 12, kSide);
  Put32(file, 16, kSide);
  Put32(file, 20, kSide * 4);
  Put32(file, 76, 32);
  Put32(file, 80, 0x41);  // RGB with alpha
  Put32(file, 88, 32);
  Put32(file, 92, 0xFF0000);
  Put32(file, 96, 0xFF00);
  Put32(file, 100, 0xFF);
  Put32(file, 104, 0xFF000000);
  Put32(file, 108, 0x1000);
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) file.insert(file.end(), {uint8_t(x), uint8_t(y), 0x5A, 0xFF});
  }
  return file;
}

TEST(FloatControls, PluginLeavesTheHostsControlsAndItsPicksDoNotDependOnThem) {
  using namespace brellin::testing_support;
  const KeepFloatControls keep;
  const std::vector<uint8_t> image = IndexedImage();
  // 20 to 14: the single-precision ratio lies just below 0.7, so pixel 10 aims below slot 7 while
  // row 10, its product rounded to single precision, aims at slot 7 exactly.
  const std::vector<int> pixels = {0, 2, 3, 5, 6, 8, 9, 11, 12, 13, 15, 16, 18, 19};
  const std::vector<int> rows = {0, 2, 3, 5, 6, 8, 9, 10, 12, 13, 15, 16, 18, 19};

  for (const FloatControls& controls : {kLinuxDefault, kWindowsDefault, kHostile}) {
    SCOPED_TRACE(testing::PrintToString(controls));
    host::LoadedPlugin plugin;
    std::string error;
    ASSERT_TRUE(plugin.Load(BRELLIN_MODULE_PATH, &error)) << error;
    const host::PluginApi& api = plugin.api();
    WriteFloatControls(controls);
    brellin::InitRecord record{};
    const int32_t init = api.Init(&record);
    EXPECT_EQ(ReadFloatControls(), controls) << "after IDP_Init";
    if (init != 0) {
      api.Free();
      GTEST_SKIP() << "no display context here (IDP_Init answered " << init << ")";
    }

    const brellin::OpenRequest open{0, nullptr, image.data(), static_cast<uint32_t>(image.size())};
    void* handle = nullptr;
    ASSERT_EQ(api.OpenImage(&open, &handle), 0);
    const brellin::DecodeRequest request{0, 0, brellin::HostRect{}, 14, 14};
    brellin::ScaledDecodeInfo info{};
    ASSERT_EQ(api.PageDecodeStart(handle, &request, &info), 0);
    std::vector<int> pickedRows, pickedPixels;
    for (int32_t i = 0; i < 14; ++i) {
      brellin::LineRecord line{};
      ASSERT_EQ(api.PageDecodeStep(handle, &line), 0);
      pickedRows.push_back(line.linePixels[1]);
      if (i == 0) {
        for (int32_t p = 0; p < 14; ++p) pickedPixels.push_back(line.linePixels[3 * p]);
      }
    }
    EXPECT_EQ(pickedPixels, pixels);
    EXPECT_EQ(pickedRows, rows);
    EXPECT_EQ(api.PageDecodeStop(handle), 0);
    EXPECT_EQ(api.CloseImage(handle), 0);

    // BC6H palettes are built with SSE arithmetic: not even its inexact flag may reach the host.
    const brellin::OpenRequest bc6h{0, kBc6hFile.c_str(), nullptr, 0};
    ASSERT_EQ(api.OpenImage(&bc6h, &handle), 0);
    EXPECT_EQ(ReadFloatControls(), controls) << "after opening a BC6H file";
    EXPECT_EQ(api.CloseImage(handle), 0);
    EXPECT_EQ(api.Free(), 0);
    EXPECT_EQ(ReadFloatControls(), controls) << "after the whole road";
  }
}

}  // namespace
