// The one pixel packer of the row writers, the tile writer and the page's DIB: every count
// around the four-at-a-time word path and the sixteen-at-a-time vector path, on the vector code
// and on the scalar code, and nothing written past the row.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/cpu_features.h"
#include "base/pixel_pack.h"

namespace {

using Bytes = std::vector<uint8_t>;
using brellin::dds::CopyBgrxRowOpaque;
using brellin::dds::PackBgrxRowToBgr;
using brellin::dds::SwapRedBlueRow;

constexpr uint8_t kUntouched = 0xEE;

// Byte k (1 to 4) of pixel i: distinct within any 64 pixels, so a pixel taken from the wrong
// place in a vector step shows.
uint8_t SourceByte(uint32_t i, uint32_t k) { return static_cast<uint8_t>(4 * i + k); }

// count pixels, and one more that no writer may read into its output.
Bytes Source(uint32_t count) {
  Bytes b;
  for (uint32_t i = 0; i <= count; ++i) {
    for (uint32_t k = 1; k <= 4; ++k) b.push_back(SourceByte(i, k));
  }
  return b;
}

// Each writer's output for count pixels, with room for one more pixel after them.
template <typename Write>
Bytes Written(Write write, uint32_t count, uint32_t outBytes) {
  const Bytes from = Source(count);
  Bytes to((count + 1) * outBytes, kUntouched);
  write(from.data(), to.data(), count);
  return to;
}

class PixelPack : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { brellin::dds::ForceScalarBlockDecodersForTesting(GetParam()); }
  void TearDown() override { brellin::dds::ForceScalarBlockDecodersForTesting(false); }
};

INSTANTIATE_TEST_SUITE_P(BothPaths, PixelPack, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Scalar" : "Vector"; });

TEST_P(PixelPack, EveryCountAroundTheWordAndVectorPaths) {
  for (uint32_t count = 0; count <= 50; ++count) {
    SCOPED_TRACE(count);
    Bytes bgr((count + 1) * 3, kUntouched), opaque((count + 1) * 4, kUntouched), swapped((count + 1) * 4, kUntouched);
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t b = SourceByte(i, 1), g = SourceByte(i, 2), r = SourceByte(i, 3), a = SourceByte(i, 4);
      const uint8_t bgrPixel[] = {b, g, r}, opaquePixel[] = {b, g, r, 255}, swappedPixel[] = {r, g, b, a};
      std::copy(bgrPixel, bgrPixel + 3, bgr.begin() + 3 * i);
      std::copy(opaquePixel, opaquePixel + 4, opaque.begin() + 4 * i);
      std::copy(swappedPixel, swappedPixel + 4, swapped.begin() + 4 * i);
    }
    EXPECT_EQ(Written(PackBgrxRowToBgr, count, 3), bgr);
    EXPECT_EQ(Written(CopyBgrxRowOpaque, count, 4), opaque);
    EXPECT_EQ(Written(SwapRedBlueRow, count, 4), swapped);
  }
}

}  // namespace
