// The codec's RGBA sink: red, green, blue and the format's own alpha (255 where it has none).
// Exact pixels worked out by hand from each format's definition, then the peers' RGBA readings of
// the subresource fixtures (Pillow and ImageMagick, tests/fixtures/subresources/manifest.tsv).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "dds/codec.h"
#include "dds/impl/dxgi_formats.h"
#include "tests/builders/dds_bytes.h"
#include "tests/builders/dds_format_table.h"

namespace {

using namespace dds_test;
namespace codec = brellin::dds;

// Decodes level 0 of the first image into a tight sink of the layout; empty when refused.
Bytes DecodeTo(const Bytes& file, codec::PixelLayout layout, uint32_t width, uint32_t height) {
  const uint32_t pixelBytes = codec::BytesPerPixel(layout);
  Bytes pixels(size_t{width} * height * pixelBytes, 0xEE);
  const codec::PixelSink sink{pixels.data(), static_cast<ptrdiff_t>(width * pixelBytes), width, height, layout};
  if (!codec::Decode(file.data(), file.size(), codec::Subresource{}, sink).ok()) return {};
  return pixels;
}

// Red, green, blue of each pixel of a layout's bytes, in that order.
Bytes ColoursOf(const Bytes& pixels, codec::PixelLayout layout) {
  const uint32_t step = codec::BytesPerPixel(layout);
  const bool redFirst = layout == codec::PixelLayout::kRgba || layout == codec::PixelLayout::kRgb;
  Bytes rgb;
  for (size_t at = 0; at + step <= pixels.size(); at += step) {
    rgb.push_back(pixels[at + (redFirst ? 0 : 2)]);
    rgb.push_back(pixels[at + 1]);
    rgb.push_back(pixels[at + (redFirst ? 2 : 0)]);
  }
  return rgb;
}

struct RgbaCase {
  const char* name;
  Bytes file;  // one row of rgba.size() / 4 pixels
  Bytes rgba;
};

RgbaCase Legacy(const char* name, const PixelFormatFields& pf, const Bytes& data, const Bytes& rgba) {
  return {name, Concat(LegacyHeader(static_cast<uint32_t>(rgba.size() / 4), 1, pf), data), rgba};
}

RgbaCase Dxgi(const char* name, uint32_t format, const Bytes& data, const Bytes& rgba) {
  return {name, Concat(Dx10Header(static_cast<uint32_t>(rgba.size() / 4), 1, format), data), rgba};
}

constexpr uint32_t kRgbAlpha = kPfRgb | kPfAlphaPixels;

std::vector<RgbaCase> Cases() {
  return {
      // Byte-order fast paths: the stored alpha byte, or 255 for an unused one.
      Legacy("A8R8G8B8", MaskFormat(kRgbAlpha, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000),
             {10, 20, 30, 40, 1, 2, 3, 0, 4, 5, 6, 255, 7, 8, 9, 128, 11, 12, 13, 14},
             {30, 20, 10, 40, 3, 2, 1, 0, 6, 5, 4, 255, 9, 8, 7, 128, 13, 12, 11, 14}),
      Legacy("X8R8G8B8", MaskFormat(kPfRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0), {1, 2, 3, 99}, {3, 2, 1, 255}),
      Legacy("A8B8G8R8", MaskFormat(kRgbAlpha, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), {10, 20, 30, 40},
             {10, 20, 30, 40}),
      Legacy("X8B8G8R8", MaskFormat(kPfRgb, 32, 0xFF, 0xFF00, 0xFF0000, 0), {10, 20, 30, 40}, {10, 20, 30, 255}),
      Legacy("R8G8B8", MaskFormat(kPfRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0), {1, 2, 3}, {3, 2, 1, 255}),
      Dxgi("R8G8B8A8_UNORM", codec::kDxgiR8G8B8A8Unorm, {1, 2, 3, 4}, {1, 2, 3, 4}),
      Dxgi("B8G8R8A8_UNORM", codec::kDxgiB8G8R8A8Unorm, {1, 2, 3, 4}, {3, 2, 1, 4}),
      Dxgi("B8G8R8X8_UNORM", codec::kDxgiB8G8R8X8Unorm, {1, 2, 3, 4}, {3, 2, 1, 255}),
      // A 32-bit pixel whose alpha is one bit is no byte-order pixel: the bit decides.
      Legacy("8:8:8 with a 1-bit alpha", MaskFormat(kRgbAlpha, 32, 0xFF0000, 0xFF00, 0xFF, 0x80000000),
             Values32({0x80112233, 0x7F112233}), {0x11, 0x22, 0x33, 255, 0x11, 0x22, 0x33, 0}),
      // Bit fields: alpha widens like the colours, by repeating its bits (4 -> 0x77) or rounding.
      Legacy("A1R5G5B5", MaskFormat(kRgbAlpha, 16, 0x7C00, 0x3E0, 0x1F, 0x8000), Values16({0xFC00, 0x001F}),
             {255, 0, 0, 255, 0, 0, 255, 0}),
      Legacy("A4R4G4B4", MaskFormat(kRgbAlpha, 16, 0xF00, 0xF0, 0xF, 0xF000), Values16({0x7A5F}), {170, 85, 255, 119}),
      Legacy("A8R3G3B2", MaskFormat(kRgbAlpha, 16, 0xE0, 0x1C, 0x3, 0xFF00), Values16({0x80E0}), {255, 0, 0, 128}),
      Dxgi("B5G5R5A1_UNORM", codec::kDxgiB5G5R5A1Unorm, Values16({0x801F}), {0, 0, 255, 255}),
      Dxgi("B4G4R4A4_UNORM", codec::kDxgiB4G4R4A4Unorm, Values16({0x3000}), {0, 0, 0, 0x33}),
      // 10:10:10:2 masks as D3DX writes them (red's and blue's swapped); 2-bit alpha 2 -> 0xAA.
      Legacy("A2B10G10R10", MaskFormat(kRgbAlpha, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000),
             Values32({0x800003FF, 0x40000000}), {255, 0, 0, 170, 0, 0, 0, 85}),
      Dxgi("R10G10B10A2_UNORM: 512 of 1023 rounds to 128", codec::kDxgiR10G10B10A2Unorm,
           Values32({0x40000000 | 512u << 10, 0xC0000000}), {0, 128, 0, 85, 0, 0, 0, 255}),
      // An 8-bit colour beside a 16-bit alpha: the alpha rounds, 0x4000 of 0xFFFF -> 64.
      Legacy("8:8 with a 16-bit alpha", MaskFormat(kRgbAlpha, 32, 0xFF, 0xFF00, 0, 0xFFFF0000), Values32({0x40000A0B}),
             {11, 10, 0, 64}),
      // Luminance and alpha-only formats.
      Legacy("A8L8", MaskFormat(kPfLuminance | kPfAlphaPixels, 16, 0xFF, 0, 0, 0xFF00), Values16({0x40C8}),
             {200, 200, 200, 64}),
      Legacy("A4L4", MaskFormat(kPfLuminance | kPfAlphaPixels, 8, 0xF, 0, 0, 0xF0), {0x3C}, {204, 204, 204, 51}),
      Legacy("L16 with a 16-bit alpha", MaskFormat(kPfLuminance | kPfAlphaPixels, 32, 0xFFFF, 0, 0, 0xFFFF0000),
             Values32({0x8000FFFF}), {255, 255, 255, 128}),
      Legacy("L8", MaskFormat(kPfLuminance, 8, 0xFF, 0, 0, 0), {90}, {90, 90, 90, 255}),
      Legacy("A8: white of the texture library", MaskFormat(kPfAlphaOnly, 8, 0, 0, 0, 0xFF), {77, 0},
             {255, 255, 255, 77, 255, 255, 255, 0}),
      Dxgi("A8_UNORM: black", codec::kDxgiA8Unorm, {77}, {0, 0, 0, 77}),
      // Equal channels: the fourth of four is the alpha, converted like the colours.
      Dxgi("R16G16B16A16_UNORM", codec::kDxgiR16G16B16A16Unorm, Values16({0xFFFF, 0, 0x8080, 0x1234}),
           {255, 0, 128, 18}),
      Dxgi("R16G16B16A16_FLOAT", codec::kDxgiR16G16B16A16Float, Values16({0x3C00, 0x3800, 0, 0x3400}),
           {255, 128, 0, 64}),
      Dxgi("R32G32B32A32_FLOAT: alpha clamps", codec::kDxgiR32G32B32A32Float,
           Floats({0, 1, 0.5f, 2, 0, 0, 0, -1}), {0, 255, 128, 255, 0, 0, 0, 0}),
      Dxgi("R8G8B8A8_SNORM", codec::kDxgiR8G8B8A8Snorm, {0x81, 0x7F, 0, 0x7F, 0, 0, 0, 0x81},
           {0, 255, 128, 255, 128, 128, 128, 0}),
      Legacy("Q8W8V8U8: Q is the alpha", MaskFormat(kPfBumpDuDv, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000),
             {0x7F, 0x81, 0, 0x81}, {255, 0, 128, 0}),
      Legacy("A16B16G16R16", FourCcFormat(36), Values16({0, 0, 0, 0xFFFF}), {0, 0, 0, 255}),
      // Fewer channels: opaque.
      Dxgi("R16G16_UNORM", codec::kDxgiR16G16Unorm, Values16({0xFFFF, 0}), {255, 0, 0, 255}),
      Legacy("R16F", FourCcFormat(111), Values16({0x3800}), {128, 255, 255, 255}),
      Legacy("V8U8", MaskFormat(kPfBumpDuDv, 16, 0xFF, 0xFF00, 0, 0), {0x7F, 0x81}, {255, 0, 0, 255}),
      // Palettes: P8 is opaque unless the header sets ALPHAPIXELS, then the entry's fourth byte is
      // its alpha; A8P8 takes its own high byte.
      Legacy("P8", MaskFormat(kPfPalette8, 8, 0, 0, 0, 0), Concat(TestPalette(), {0, 200}),
             {10, 20, 30, 255, 255, 128, 1, 255}),
      Legacy("P8 with ALPHAPIXELS", MaskFormat(kPfPalette8 | kPfAlphaPixels, 8, 0, 0, 0, 0),
             Concat(TestPalette(), {0, 200}), {10, 20, 30, 255, 255, 128, 1, 0}),
      Legacy("A8P8", MaskFormat(kPfPalette8 | kPfAlphaPixels, 16, 0, 0, 0, 0xFF00),
             Concat(TestPalette(), {200, 0x99, 0, 0x00}), {255, 128, 1, 0x99, 10, 20, 30, 0}),
      // No alpha: pairs and packed floats.
      Legacy("YUY2", FourCcFormat(FourCc("YUY2")), {16, 128, 235, 128}, {0, 0, 0, 255, 255, 255, 255, 255}),
      Dxgi("R8G8_B8G8_UNORM", codec::kDxgiR8G8B8G8Unorm, {200, 10, 100, 20}, {200, 10, 100, 255, 200, 20, 100, 255}),
      Dxgi("R11G11B10_FLOAT: red 1.0", codec::kDxgiR11G11B10Float, Values32({0x3C0}), {255, 0, 0, 255}),
      Dxgi("R9G9B9E5: red 1.0", codec::kDxgiR9G9B9E5SharedExp, Values32({256u | 16u << 27}), {255, 0, 0, 255}),
      // Blocks: the tile's alpha. BC1's three-colour mode makes index 3 transparent black.
      Legacy("DXT1 transparent texel", FourCcFormat(FourCc("DXT1")), {0, 0, 0xFF, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF},
             {255, 255, 255, 255, 0, 0, 0, 0}),
      // Explicit 4-bit alpha F, 5, A, 0 over red; four columns, the tile's whole-row path.
      Legacy("DXT3", FourCcFormat(FourCc("DXT3")), {0x5F, 0x0A, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0, 0, 0, 0, 0, 0},
             {255, 0, 0, 255, 255, 0, 0, 85, 255, 0, 0, 170, 255, 0, 0, 0}),
      // Alpha endpoints 200 and 100, texels 0 and 1 on them, over green.
      Legacy("DXT5", FourCcFormat(FourCc("DXT5")), {200, 100, 0x08, 0, 0, 0, 0, 0, 0xE0, 0x07, 0, 0, 0, 0, 0, 0},
             {0, 255, 0, 200, 0, 255, 0, 100}),
      Legacy("ATI1: grey, opaque", FourCcFormat(FourCc("ATI1")), {50, 0, 0, 0, 0, 0, 0, 0}, {50, 50, 50, 255}),
  };
}

// Every case in RGBA, and its colours the same in the plug-in's two layouts.
TEST(RgbaSink, FormatsDecodeWithTheirAlpha) {
  for (const RgbaCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const uint32_t width = static_cast<uint32_t>(c.rgba.size() / 4);
    EXPECT_EQ(DecodeTo(c.file, codec::PixelLayout::kRgba, width, 1), c.rgba);
    const Bytes colours = ColoursOf(c.rgba, codec::PixelLayout::kRgba);
    for (codec::PixelLayout layout : {codec::PixelLayout::kBgr, codec::PixelLayout::kBgrx, codec::PixelLayout::kRgb}) {
      EXPECT_EQ(ColoursOf(DecodeTo(c.file, layout, width, 1), layout), colours);
    }
  }
}

// GdkPixbuf's RGB, for formats without alpha: in every format the colours the BGR sink stores (a
// premultiplied file's over black, as there), the edge tiles and pixel pairs of 5 x 3 among them.
TEST(RgbaSink, RgbHoldsTheBgrColoursInEveryFormat) {
  for (const FormatCase& f : EveryFormat()) {
    SCOPED_TRACE(testing::Message() << f.name << " " << f.dxgi);
    const Bytes file = MakeFile(f, 5, 3);
    const Bytes bgr = DecodeTo(file, codec::PixelLayout::kBgr, 5, 3);
    ASSERT_FALSE(bgr.empty());
    EXPECT_EQ(DecodeTo(file, codec::PixelLayout::kRgb, 5, 3), ColoursOf(bgr, codec::PixelLayout::kBgr));
  }
}

// A pitch wider than the row: the bytes between rows stay as they were, in every family.
TEST(RgbaSink, WritesOnlyTheRowsPixels) {
  const Bytes files[] = {
      Concat(LegacyHeader(5, 2, MaskFormat(kRgbAlpha, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)), Bytes(40, 7)),
      Concat(LegacyHeader(5, 2, MaskFormat(kRgbAlpha, 16, 0xF00, 0xF0, 0xF, 0xF000)), Bytes(20, 7)),
      Concat(LegacyHeader(5, 2, FourCcFormat(FourCc("DXT5"))), Bytes(32, 7)),
  };
  for (const Bytes& file : files) {
    Bytes pixels(2 * 24, 0xEE);
    const codec::PixelSink sink{pixels.data(), 24, 5, 2, codec::PixelLayout::kRgba};
    ASSERT_TRUE(codec::Decode(file.data(), file.size(), codec::Subresource{}, sink).ok());
    for (size_t at : {20, 21, 22, 23, 44, 45, 46, 47}) EXPECT_EQ(pixels[at], 0xEE) << at;
  }
}

// --- the peers' readings ------------------------------------------------------------------

std::string FixturePath(const std::string& name) { return std::string(BRELLIN_FIXTURES_DIR) + "/" + name; }

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ManifestRow {
  std::map<std::string, std::string> field;
  const std::string& operator[](const std::string& column) const { return field.at(column); }
};

std::vector<ManifestRow> ReadManifest(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::vector<std::string> columns;
  std::vector<ManifestRow> rows;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream cellStream(line);
    for (std::string cell; std::getline(cellStream, cell, '\t');) cells.push_back(cell);
    if (columns.empty()) {
      columns = cells;
      continue;
    }
    ManifestRow row;
    for (size_t i = 0; i < columns.size() && i < cells.size(); ++i) row.field[columns[i]] = cells[i];
    rows.push_back(row);
  }
  return rows;
}

// Level 0 of each file's first image against Pillow's or ImageMagick's RGBA (RGB only where the
// fourth byte is no alpha): the first row the manifest lists for each file is that subresource.
TEST(RgbaSink, FirstSubresourceMatchesPeers) {
  const std::vector<ManifestRow> rows = ReadManifest(FixturePath("subresources/manifest.tsv"));
  ASSERT_FALSE(rows.empty());
  std::map<std::string, bool> seen;
  for (const ManifestRow& row : rows) {
    if (seen[row["file"]]) continue;
    seen[row["file"]] = true;
    SCOPED_TRACE(row["file"]);
    ASSERT_EQ(row["mip"], "0");
    ASSERT_EQ(row["slice"], "0");
    ASSERT_NE(row["expected"], "too-short");
    const uint32_t width = static_cast<uint32_t>(std::stoul(row["width"]));
    const uint32_t height = static_cast<uint32_t>(std::stoul(row["height"]));
    const Bytes expected = ReadFile(FixturePath(row["expected"]));
    ASSERT_EQ(expected.size(), size_t{width} * height * 4);
    const Bytes decoded = DecodeTo(ReadFile(FixturePath(row["file"])), codec::PixelLayout::kRgba, width, height);
    ASSERT_EQ(decoded.size(), expected.size());
    if (row["channels"] == "RGB") {
      EXPECT_EQ(ColoursOf(decoded, codec::PixelLayout::kRgba), ColoursOf(expected, codec::PixelLayout::kRgba));
    } else {
      ASSERT_EQ(row["channels"], "RGBA");
      EXPECT_EQ(decoded, expected);
    }
  }
}

}  // namespace
