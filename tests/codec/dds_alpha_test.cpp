// The alpha of the RGBA layouts: straight in kRgba and kRgbaFloat whatever the file stores,
// premultiplied in kRgbaPremultiplied, the colours as stored in the plug-in's BGR and BGRX; P8's
// palette alpha only where the header sets ALPHAPIXELS. Against the straight bytes of
// tests/fixtures/premultiplied/ (worked out by the definition, or the straight picture that
// ImageMagick and nvcompress made a DXT4 file of) and blocks whose pixels follow by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "dds/codec.h"
#include "dds/dxgi_formats.h"
#include "tests/builders/dds_bytes.h"
#include "tests/builders/dds_format_table.h"
#include "tests/codec/sink_buffer.h"

namespace {

using namespace dds_test;
namespace codec = brellin::dds;
using codec::PixelLayout;

std::string Fixture(const std::string& name) { return std::string(BRELLIN_FIXTURES_DIR) + "/premultiplied/" + name; }

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ManifestRow {
  std::string file, alpha, expected;
  int tolerance;
};

std::vector<ManifestRow> Manifest() {
  std::ifstream in(Fixture("manifest.tsv"));
  std::vector<ManifestRow> rows;
  std::string line;
  std::getline(in, line);  // file, producer, width, height, alpha, expected, tolerance
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream cellStream(line);
    for (std::string cell; std::getline(cellStream, cell, '\t');) cells.push_back(cell);
    rows.push_back({cells.at(0), cells.at(4), cells.at(5), std::stoi(cells.at(6))});
  }
  return rows;
}

Bytes Decoded(const Bytes& file, PixelLayout layout, uint32_t channels = 4) {
  Bytes out;
  EXPECT_TRUE(DecodeInto(file, layout, &out, {}, channels).ok());
  return out;
}

int MostApart(const Bytes& a, const Bytes& b) {
  if (a.size() != b.size()) return 256;
  int most = 0;
  for (size_t i = 0; i < a.size(); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
  return most;
}

const char* AlphaName(codec::AlphaMode mode) {
  switch (mode) {
    case codec::AlphaMode::kNone:
      return "none";
    case codec::AlphaMode::kStraight:
      return "straight";
    case codec::AlphaMode::kPremultiplied:
      return "premultiplied";
    case codec::AlphaMode::kOpaque:
      return "opaque";
    case codec::AlphaMode::kCustom:
      break;
  }
  return "custom";
}

// Every file of the folder: its alpha mode as the manifest says, and its straight bytes in kRgba
// and, quantised, in kRgbaFloat.
TEST(StraightAlpha, EveryFixtureGivesItsStraightBytes) {
  const std::vector<ManifestRow> rows = Manifest();
  ASSERT_FALSE(rows.empty());
  for (const ManifestRow& row : rows) {
    SCOPED_TRACE(row.file);
    const Bytes file = ReadFile(Fixture(row.file));
    codec::ImageInfo info{};
    ASSERT_TRUE(codec::ReadInfo(file.data(), file.size(), file.size(), &info).ok());
    EXPECT_STREQ(AlphaName(info.alphaMode), row.alpha.c_str());
    const Bytes expected = ReadFile(Fixture(row.expected));
    EXPECT_LE(MostApart(Decoded(file, PixelLayout::kRgba), expected), row.tolerance);
    Bytes floats;
    ASSERT_TRUE(DecodeInto(file, PixelLayout::kRgbaFloat, &floats, {}, 16).ok());
    Bytes quantised;
    for (size_t at = 0; at + 4 <= floats.size(); at += 4) {
      float v;
      std::memcpy(&v, floats.data() + at, 4);
      quantised.push_back(uint8_t(v > 0 ? v >= 1 ? 255 : std::floor(double(v) * 255 + 0.5) : 0));
    }
    EXPECT_LE(MostApart(quantised, expected), row.tolerance);
  }
}

// The straightened floats of the premultiplied half floats: colour ÷ alpha, HDR kept, 0 under
// alpha 0, the alpha-1 row as stored.
TEST(StraightAlpha, PremultipliedHalfFloatsDivideUnclamped) {
  Bytes bytes;
  ASSERT_TRUE(DecodeInto(ReadFile(Fixture("dx10_r16g16b16a16_float_premultiplied_5x3.dds")), PixelLayout::kRgbaFloat,
                         &bytes, {}, 16)
                  .ok());
  std::vector<float> got(bytes.size() / 4);
  std::memcpy(got.data(), bytes.data(), bytes.size());
  const float kWant[][4] = {{0.25f, 0.5f, 0.75f, 1}, {2, 1, 0.125f, 1}, {1, 1, 1, 0.75f}, {0.5f, 0.25f, 0, 0.5f},
                            {3, 0.5f, 0, 0.5f},      {0, 0, 0, 0},      {0, 0, 0, 0}};
  const size_t kPixels[] = {0, 3, 5, 6, 7, 11, 14};
  for (size_t i = 0; i < std::size(kPixels); ++i) {
    for (int c = 0; c < 4; ++c) EXPECT_EQ(got[kPixels[i] * 4 + c], kWant[i][c]) << "pixel " << kPixels[i];
  }
}

// The premultiplied layout gives a premultiplied file's stored bytes, and the plug-in's layouts
// its stored colours: the picture over black.
TEST(StraightAlpha, PremultipliedFilesKeepTheirStoredBytesWhereAskedAndInThePlugIn) {
  const Bytes file = ReadFile(Fixture("dx10_r8g8b8a8_unorm_premultiplied_5x3.dds"));
  const Bytes stored(file.end() - 60, file.end());
  EXPECT_EQ(Decoded(file, PixelLayout::kRgbaPremultiplied), stored);
  Bytes storedBgr;
  for (size_t at = 0; at < stored.size(); at += 4)
    storedBgr.insert(storedBgr.end(), {stored[at + 2], stored[at + 1], stored[at]});
  for (PixelLayout layout : kBgrLayouts) EXPECT_EQ(Decoded(file, layout, 3), storedBgr);
}

// DXT2 and DXT4 are DXT3 and DXT5 premultiplied: their premultiplied RGBA is the twin's RGBA; in
// kRgba a red of 132 under the alpha 136 (8 of 15) is 132 × 255 ÷ 136 = 247.5, rounded up.
TEST(StraightAlpha, Dxt2AndDxt4AreTheirTwinsStraightened) {
  const Bytes dxt3Block = {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x00, 0x80, 0x00, 0x80, 0, 0, 0, 0};
  const Bytes dxt5Block = {136, 136, 0, 0, 0, 0, 0, 0, 0x00, 0x80, 0x00, 0x80, 0, 0, 0, 0};
  struct Twins {
    uint32_t premultiplied;
    uint32_t straight;
    const Bytes& block;
  };
  for (const Twins& t :
       {Twins{FourCc("DXT2"), FourCc("DXT3"), dxt3Block}, Twins{FourCc("DXT4"), FourCc("DXT5"), dxt5Block}}) {
    SCOPED_TRACE(t.premultiplied);
    const Bytes file = Concat(LegacyHeader(4, 4, FourCcFormat(t.premultiplied)), t.block);
    const Bytes twin = Concat(LegacyHeader(4, 4, FourCcFormat(t.straight)), t.block);
    const Bytes stored = Decoded(twin, PixelLayout::kRgba);
    ASSERT_EQ(Bytes(stored.begin(), stored.begin() + 4), (Bytes{132, 0, 0, 136}));
    EXPECT_EQ(Decoded(file, PixelLayout::kRgbaPremultiplied), stored);
    Bytes straight;
    for (int i = 0; i < 16; ++i) straight.insert(straight.end(), {248, 0, 0, 136});
    EXPECT_EQ(Decoded(file, PixelLayout::kRgba), straight);
  }
}

// For every other format the premultiplied layout is kRgba with each colour × alpha ÷ 255,
// rounded (never a tie, so no floating-point rounding mode moves it); a straight 200, 100, 50
// under 128 is 100, 50, 25.
TEST(StraightAlpha, StraightFilesArePremultipliedWhereAsked) {
  const Bytes argb =
      Concat(LegacyHeader(3, 1, MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
             {50, 100, 200, 128, 9, 9, 9, 0, 1, 2, 3, 255});
  EXPECT_EQ(Decoded(argb, PixelLayout::kRgbaPremultiplied), (Bytes{100, 50, 25, 128, 0, 0, 0, 0, 3, 2, 1, 255}));
  for (const FormatCase& f : EveryFormat()) {
    const std::string name = f.name;
    if (name == "DXT2" || name == "DXT4") continue;
    SCOPED_TRACE(name + " " + std::to_string(f.dxgi));
    const Bytes file = MakeFile(f, 7, 5);
    Bytes want = Decoded(file, PixelLayout::kRgba);
    for (size_t at = 0; at < want.size(); at += 4) {
      for (int c = 0; c < 3; ++c) want[at + c] = uint8_t(std::lround(want[at + c] * want[at + 3] / 255.0));
    }
    EXPECT_EQ(Decoded(file, PixelLayout::kRgbaPremultiplied), want);
  }
}

}  // namespace
