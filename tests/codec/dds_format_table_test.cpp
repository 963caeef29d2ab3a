// The canonical format of every header the codec reads: its name, its size as DirectXTex computes
// it (BitsPerPixel and ComputePitch), its alpha and sRGB as DirectXTex's HasAlpha and IsSRGB and
// DirectXTex's legacy-format map say, and the Direct3D 9 code of d3d9types.h. The fixtures' formats
// come from the tools that wrote them.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "dds/codec.h"
#include "dds/dxgi_names.h"
#include "dds/status.h"
#include "tests/builders/dds_bytes.h"

namespace {

using brellin::dds::AlphaMode;
using brellin::dds::FormatName;
using brellin::dds::ImageInfo;
using brellin::dds::IsSrgb;
using brellin::dds::ReadInfo;
using brellin::dds::Status;
using brellin::dds::StatusCode;
using namespace dds_test;

// How DirectXTex's ComputePitch lays a format out.
enum class Layout { kLinear, kBlock, kPair };

// A file size of 1 MiB, far above what the small images here need. Read passes it with only a
// header in memory, so the size check succeeds without building pixel data.
constexpr uint64_t kRoomyFile = 1 << 20;

// The bytes of a width x height level 0 by DirectXTex's ComputePitch.
uint64_t DirectXTexBytes(Layout layout, uint32_t bitsPerPixel, uint32_t width, uint32_t height) {
  // An expected size worked out apart from the codec, so a mistake in the codec's own layout
  // arithmetic cannot cancel itself out in the comparison.
  switch (layout) {
    case Layout::kBlock:  // 16 texels a block
      // Sides round up to whole blocks, and 16 texels at bitsPerPixel / 8 bytes each give the
      // factor 2. A 5 x 3 image at 4 bits is 2 x 1 blocks of 8 bytes, so 16 bytes.
      return uint64_t{(width + 3) / 4} * ((height + 3) / 4) * bitsPerPixel * 2;
    case Layout::kPair:  // two texels in four bytes
      // An odd width still stores a full last pair: 5 x 3 is 3 pairs of 4 bytes over 3 rows, so 36
      // bytes. bitsPerPixel plays no part here.
      return uint64_t{(width + 1) / 2} * 4 * height;
    case Layout::kLinear:
      break;
  }
  // Each row rounds up to whole bytes before it is multiplied by the height. 5 x 3 at 24 bits is
  // 15 bytes a row and 45 in all.
  return (uint64_t{width} * bitsPerPixel + 7) / 8 * height;
}

struct ReadFile {
  Status status;
  ImageInfo info{};
};

// Keeps the status whether or not the header was accepted, so a caller must check it before
// relying on info. Most callers pass only a header; the fixture test passes a complete file with
// its true size.
ReadFile Read(const Bytes& head, uint64_t fileSize = kRoomyFile) {
  ReadFile read;
  read.status = ReadInfo(head.data(), head.size(), fileSize, &read.info);
  return read;
}

// Turns a status into the text a user would see. It explains failed assertions, and the refusal
// test below compares it word for word.
std::string Describe(const Status& status) {
  char text[160];
  brellin::dds::DescribeStatus(status, text, sizeof text);
  return text;
}

struct DxgiCase {
  uint32_t code;
  // The name without the DXGI_FORMAT_ prefix. The _SRGB ending matters too, because the test
  // derives the expected IsSrgb result from it.
  const char* name;
  // For block formats this is the average per texel: an 8-byte BC1 block over 16 texels gives 4.
  uint32_t bitsPerPixel;
  Layout layout;
  // Whether the format itself can carry alpha, before any alpha mode in the DX10 header is
  // applied.
  bool hasAlpha;
};

// One-letter names keep each row of the table on a single short line.
constexpr Layout L = Layout::kLinear;
constexpr Layout B = Layout::kBlock;
constexpr Layout P = Layout::kPair;

// Every DXGI format the codec reads, with DirectXTex's facts about it.
constexpr DxgiCase kDxgiCases[] = {
    {1, "R32G32B32A32_TYPELESS", 128, L, true},
    {2, "R32G32B32A32_FLOAT", 128, L, true},
    {3, "R32G32B32A32_UINT", 128, L, true},
    {4, "R32G32B32A32_SINT", 128, L, true},
    {5, "R32G32B32_TYPELESS", 96, L, false},
    {6, "R32G32B32_FLOAT", 96, L, false},
    {7, "R32G32B32_UINT", 96, L, false},
    {8, "R32G32B32_SINT", 96, L, false},
    {9, "R16G16B16A16_TYPELESS", 64, L, true},
    {10, "R16G16B16A16_FLOAT", 64, L, true},
    {11, "R16G16B16A16_UNORM", 64, L, true},
    {12, "R16G16B16A16_UINT", 64, L, true},
    {13, "R16G16B16A16_SNORM", 64, L, true},
    {14, "R16G16B16A16_SINT", 64, L, true},
    {15, "R32G32_TYPELESS", 64, L, false},
    {16, "R32G32_FLOAT", 64, L, false},
    {17, "R32G32_UINT", 64, L, false},
    {18, "R32G32_SINT", 64, L, false},
    {23, "R10G10B10A2_TYPELESS", 32, L, true},
    {24, "R10G10B10A2_UNORM", 32, L, true},
    {25, "R10G10B10A2_UINT", 32, L, true},
    {26, "R11G11B10_FLOAT", 32, L, false},
    {27, "R8G8B8A8_TYPELESS", 32, L, true},
    {28, "R8G8B8A8_UNORM", 32, L, true},
    {29, "R8G8B8A8_UNORM_SRGB", 32, L, true},
    {30, "R8G8B8A8_UINT", 32, L, true},
    {31, "R8G8B8A8_SNORM", 32, L, true},
    {32, "R8G8B8A8_SINT", 32, L, true},
    {33, "R16G16_TYPELESS", 32, L, false},
    {34, "R16G16_FLOAT", 32, L, false},
    {35, "R16G16_UNORM", 32, L, false},
    {36, "R16G16_UINT", 32, L, false},
    {37, "R16G16_SNORM", 32, L, false},
    {38, "R16G16_SINT", 32, L, false},
    {39, "R32_TYPELESS", 32, L, false},
    {41, "R32_FLOAT", 32, L, false},
    {42, "R32_UINT", 32, L, false},
    {43, "R32_SINT", 32, L, false},
    {48, "R8G8_TYPELESS", 16, L, false},
    {49, "R8G8_UNORM", 16, L, false},
    {50, "R8G8_UINT", 16, L, false},
    {51, "R8G8_SNORM", 16, L, false},
    {52, "R8G8_SINT", 16, L, false},
    {53, "R16_TYPELESS", 16, L, false},
    {54, "R16_FLOAT", 16, L, false},
    {56, "R16_UNORM", 16, L, false},
    {57, "R16_UINT", 16, L, false},
    {58, "R16_SNORM", 16, L, false},
    {59, "R16_SINT", 16, L, false},
    {60, "R8_TYPELESS", 8, L, false},
    {61, "R8_UNORM", 8, L, false},
    {62, "R8_UINT", 8, L, false},
    {63, "R8_SNORM", 8, L, false},
    {64, "R8_SINT", 8, L, false},
    {65, "A8_UNORM", 8, L, true},
    {67, "R9G9B9E5_SHAREDEXP", 32, L, false},
    {68, "R8G8_B8G8_UNORM", 16, P, false},
    {69, "G8R8_G8B8_UNORM", 16, P, false},
    {70, "BC1_TYPELESS", 4, B, true},
    {71, "BC1_UNORM", 4, B, true},
    {72, "BC1_UNORM_SRGB", 4, B, true},
    {73, "BC2_TYPELESS", 8, B, true},
    {74, "BC2_UNORM", 8, B, true},
    {75, "BC2_UNORM_SRGB", 8, B, true},
    {76, "BC3_TYPELESS", 8, B, true},
    {77, "BC3_UNORM", 8, B, true},
    {78, "BC3_UNORM_SRGB", 8, B, true},
    {79, "BC4_TYPELESS", 4, B, false},
    {80, "BC4_UNORM", 4, B, false},
    {81, "BC4_SNORM", 4, B, false},
    {82, "BC5_TYPELESS", 8, B, false},
    {83, "BC5_UNORM", 8, B, false},
    {84, "BC5_SNORM", 8, B, false},
    {85, "B5G6R5_UNORM", 16, L, false},
    {86, "B5G5R5A1_UNORM", 16, L, true},
    {87, "B8G8R8A8_UNORM", 32, L, true},
    {88, "B8G8R8X8_UNORM", 32, L, false},
    {90, "B8G8R8A8_TYPELESS", 32, L, true},
    {91, "B8G8R8A8_UNORM_SRGB", 32, L, true},
    {92, "B8G8R8X8_TYPELESS", 32, L, false},
    {93, "B8G8R8X8_UNORM_SRGB", 32, L, false},
    {94, "BC6H_TYPELESS", 8, B, false},
    {95, "BC6H_UF16", 8, B, false},
    {96, "BC6H_SF16", 8, B, false},
    {97, "BC7_TYPELESS", 8, B, true},
    {98, "BC7_UNORM", 8, B, true},
    {99, "BC7_UNORM_SRGB", 8, B, true},
    {107, "YUY2", 16, P, false},
    {115, "B4G4R4A4_UNORM", 16, L, true},
};

bool EndsWith(const std::string& text, const std::string& tail) {
  // The length test must come first: with a text shorter than the tail the unsigned subtraction
  // would wrap, and compare would throw for a position past the end.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(DdsFormatTable, EveryDxgiFormatWeReadHasItsNameSizeAlphaAndSrgb) {
  for (const DxgiCase& c : kDxgiCases) {
    SCOPED_TRACE(c.name);
    // The name is checked by two routes: straight from the DXGI code here, and below through the
    // format ReadInfo settled on.
    EXPECT_STREQ(brellin::dds::DxgiFormatName(c.code), c.name);
    // 1 x 1 forces the smallest block or pair, 5 x 3 leaves both partly filled, and 8 x 8 fills
    // them exactly. Between them a missing round-up or one too many shows.
    for (const auto& [width, height] : {std::pair<uint32_t, uint32_t>{1, 1}, {5, 3}, {8, 8}}) {
      const ReadFile read = Read(Dx10Header(width, height, c.code));
      ASSERT_TRUE(read.status.ok()) << Describe(read.status);
      EXPECT_STREQ(FormatName(read.info.format), c.name);
      // firstEnd counts from the start of the file, so taking off the DX10 header leaves the bytes
      // of level 0 alone.
      EXPECT_EQ(read.info.firstEnd - kDx10HeaderBytes, DirectXTexBytes(c.layout, c.bitsPerPixel, width, height))
          << width << " x " << height;
      // The headers built here are expected to leave the choice to the format, so a format with
      // alpha reports straight alpha. The overrides have their own test further down.
      EXPECT_EQ(read.info.alphaMode, c.hasAlpha ? AlphaMode::kStraight : AlphaMode::kNone);
      EXPECT_EQ(IsSrgb(read.info.format), EndsWith(c.name, "_SRGB"));
      EXPECT_EQ(read.info.d3dFormat, 0);  // Direct3D 9 reads no DX10 header
    }
  }
}

TEST(DdsFormatTable, EveryOtherDxgiCodeIsRefusedByItsName) {
  // The accepted codes come from kDxgiCases itself, so a format added to that table leaves this
  // test's refusals without a second list to maintain.
  std::set<uint32_t> read;
  for (const DxgiCase& c : kDxgiCases) read.insert(c.code);
  // The range runs well past 191, the highest code named below, so numbers without a name have to
  // be refused as cleanly as the known formats.
  for (uint32_t code = 0; code < 256; ++code) {
    if (read.count(code) != 0) continue;
    SCOPED_TRACE(code);
    const ReadFile refused = Read(Dx10Header(4, 4, code));
    ASSERT_EQ(refused.status.code, StatusCode::kUnsupportedFormat);
    // The origin says how to read the number in format: the same value means something else as a
    // DXGI code than as a FourCC.
    EXPECT_EQ(refused.status.origin, brellin::dds::FormatOrigin::kDxgi);
    EXPECT_EQ(refused.status.format, code);
  }
  struct Named {
    uint32_t code;
    const char* text;
  };
  // A code with a known name is reported as the name with the number in brackets, and one without
  // as the number alone. The rows sit at the edges of the named ranges: 132 has a name and 133
  // none, 191 has one and 192 none.
  const Named kNamed[] = {
      {0, "unsupported format: DXGI_FORMAT_UNKNOWN (0)"},
      {20, "unsupported format: DXGI_FORMAT_D32_FLOAT_S8X24_UINT (20)"},
      {103, "unsupported format: DXGI_FORMAT_NV12 (103)"},
      {113, "unsupported format: DXGI_FORMAT_P8 (113)"},
      {116, "unsupported format: DXGI format 116"},
      {132, "unsupported format: DXGI_FORMAT_V408 (132)"},
      {133, "unsupported format: DXGI format 133"},
      {190, "unsupported format: DXGI_FORMAT_SAMPLER_FEEDBACK_MIP_REGION_USED_OPAQUE (190)"},
      {191, "unsupported format: DXGI_FORMAT_A4B4G4R4_UNORM (191)"},
      {192, "unsupported format: DXGI format 192"},
  };
  for (const Named& named : kNamed) EXPECT_EQ(Describe(Read(Dx10Header(4, 4, named.code)).status), named.text);
}

struct LegacyCase {
  // The name FormatName must return. Masks that match no Direct3D 9 format get a description such
  // as "RGB bit masks", so several rows can share a name.
  const char* name;
  PixelFormatFields pf;
  // 0 where the masks correspond to no Direct3D 9 format.
  int32_t d3dFormat;  // d3d9types.h
  uint32_t bitsPerPixel;
  Layout layout;
  AlphaMode alpha;
};

constexpr AlphaMode kNone = AlphaMode::kNone;
constexpr AlphaMode kStraight = AlphaMode::kStraight;

// Covers the formats stored in the FourCC field, where the field's value is also the Direct3D 9
// code. "DXT1" is 0x31545844 both in the file and as the enum value, and the plain numbers work
// alike: 113 in the field is A16B16G16R16F.
LegacyCase Fcc(const char* name, uint32_t fourCc, uint32_t bitsPerPixel, Layout layout, AlphaMode alpha) {
  return {name, FourCcFormat(fourCc), static_cast<int32_t>(fourCc), bitsPerPixel, layout, alpha};
}

// Every FourCC the codec reads, and bit masks of every kind: the masks of Direct3D 9's formats as
// the files carry them (the 10:10:10:2 ones as D3DX writes them), and masks no format has.
std::vector<LegacyCase> LegacyCases() {
  return {
      Fcc("DXT1", FourCc("DXT1"), 4, B, kStraight),
      Fcc("DXT2", FourCc("DXT2"), 8, B, AlphaMode::kPremultiplied),
      Fcc("DXT3", FourCc("DXT3"), 8, B, kStraight),
      Fcc("DXT4", FourCc("DXT4"), 8, B, AlphaMode::kPremultiplied),
      Fcc("DXT5", FourCc("DXT5"), 8, B, kStraight),
      Fcc("ATI1", FourCc("ATI1"), 4, B, kNone),
      Fcc("BC4U", FourCc("BC4U"), 4, B, kNone),
      Fcc("BC4S", FourCc("BC4S"), 4, B, kNone),
      Fcc("ATI2", FourCc("ATI2"), 8, B, kNone),
      Fcc("BC5U", FourCc("BC5U"), 8, B, kNone),
      Fcc("BC5S", FourCc("BC5S"), 8, B, kNone),
      Fcc("YUY2", FourCc("YUY2"), 16, P, kNone),
      Fcc("UYVY", FourCc("UYVY"), 16, P, kNone),
      Fcc("R8G8_B8G8", FourCc("RGBG"), 16, P, kNone),
      Fcc("G8R8_G8B8", FourCc("GRGB"), 16, P, kNone),
      Fcc("A16B16G16R16", 36, 64, L, kStraight),
      Fcc("Q16W16V16U16", 110, 64, L, kNone),
      Fcc("R16F", 111, 16, L, kNone),
      Fcc("G16R16F", 112, 32, L, kNone),
      Fcc("A16B16G16R16F", 113, 64, L, kStraight),
      Fcc("R32F", 114, 32, L, kNone),
      Fcc("G32R32F", 115, 64, L, kNone),
      Fcc("A32B32G32R32F", 116, 128, L, kStraight),
      {"R8G8B8", MaskFormat(kPfRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0), 20, 24, L, kNone},
      {"A8R8G8B8", MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 21, 32, L, kStraight},
      {"X8R8G8B8", MaskFormat(kPfRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0), 22, 32, L, kNone},
      {"R5G6B5", MaskFormat(kPfRgb, 16, 0xF800, 0x7E0, 0x1F, 0), 23, 16, L, kNone},
      {"X1R5G5B5", MaskFormat(kPfRgb, 16, 0x7C00, 0x3E0, 0x1F, 0), 24, 16, L, kNone},
      {"A1R5G5B5", MaskFormat(kPfRgb | kPfAlphaPixels, 16, 0x7C00, 0x3E0, 0x1F, 0x8000), 25, 16, L, kStraight},
      {"A4R4G4B4", MaskFormat(kPfRgb | kPfAlphaPixels, 16, 0xF00, 0xF0, 0xF, 0xF000), 26, 16, L, kStraight},
      {"R3G3B2", MaskFormat(kPfRgb, 8, 0xE0, 0x1C, 0x3, 0), 27, 8, L, kNone},
      {"A8", MaskFormat(kPfAlphaOnly, 8, 0, 0, 0, 0xFF), 28, 8, L, kStraight},
      {"A8R3G3B2", MaskFormat(kPfRgb | kPfAlphaPixels, 16, 0xE0, 0x1C, 0x3, 0xFF00), 29, 16, L, kStraight},
      {"X4R4G4B4", MaskFormat(kPfRgb, 16, 0xF00, 0xF0, 0xF, 0), 30, 16, L, kNone},
      {"A2B10G10R10", MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000), 31, 32, L,
       kStraight},
      {"A8B8G8R8", MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), 32, 32, L, kStraight},
      {"X8B8G8R8", MaskFormat(kPfRgb, 32, 0xFF, 0xFF00, 0xFF0000, 0), 33, 32, L, kNone},
      {"G16R16", MaskFormat(kPfRgb, 32, 0xFFFF, 0xFFFF0000, 0, 0), 34, 32, L, kNone},
      {"A2R10G10B10", MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000), 35, 32, L,
       kStraight},
      {"A8P8", MaskFormat(kPfPalette8 | kPfAlphaPixels, 16, 0, 0, 0, 0), 40, 16, L, kStraight},
      {"P8", MaskFormat(kPfPalette8, 8, 0, 0, 0, 0), 41, 8, L, kNone},
      // The palette's fourth bytes are its alpha only where the header says so.
      {"P8", MaskFormat(kPfPalette8 | kPfAlphaPixels, 8, 0, 0, 0, 0), 41, 8, L, kStraight},
      {"L8", MaskFormat(kPfLuminance, 8, 0xFF, 0, 0, 0), 50, 8, L, kNone},
      {"A8L8", MaskFormat(kPfLuminance | kPfAlphaPixels, 16, 0xFF, 0, 0, 0xFF00), 51, 16, L, kStraight},
      {"A4L4", MaskFormat(kPfLuminance | kPfAlphaPixels, 8, 0xF, 0, 0, 0xF0), 52, 8, L, kStraight},
      {"V8U8", MaskFormat(kPfBumpDuDv, 16, 0xFF, 0xFF00, 0, 0), 60, 16, L, kNone},
      {"Q8W8V8U8", MaskFormat(kPfBumpDuDv, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), 63, 32, L, kNone},
      {"V16U16", MaskFormat(kPfBumpDuDv, 32, 0xFFFF, 0xFFFF0000, 0, 0), 64, 32, L, kNone},
      {"L16", MaskFormat(kPfLuminance, 16, 0xFFFF, 0, 0, 0), 81, 16, L, kNone},
      {"RGB bit masks", MaskFormat(kPfRgb, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0), 0, 32, L, kNone},
      {"RGB bit masks", MaskFormat(kPfRgb | kPfAlphaPixels, 16, 0xFC00, 0x3E0, 0x1F, 0), 0, 16, L, kNone},
      {"RGBA bit masks", MaskFormat(kPfRgb | kPfAlphaPixels, 16, 0xF00, 0xF0, 0xF, 0x7000), 0, 16, L, kStraight},
      {"RGBA bit masks", MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xF000000), 0, 32, L,
       kStraight},
      {"luminance bit masks", MaskFormat(kPfLuminance, 16, 0xFFF, 0, 0, 0), 0, 16, L, kNone},
      {"luminance and alpha bit masks", MaskFormat(kPfLuminance | kPfAlphaPixels, 16, 0xFF, 0, 0, 0xF00), 0, 16, L,
       kStraight},
      {"alpha bit masks", MaskFormat(kPfAlphaOnly, 16, 0, 0, 0, 0xFF00), 0, 16, L, kStraight},
  };
}

TEST(DdsFormatTable, EveryLegacyFormatHasItsNameSizeAlphaAndDirect3D9Code) {
  for (const LegacyCase& c : LegacyCases()) {
    SCOPED_TRACE(c.name);
    for (const auto& [width, height] : {std::pair<uint32_t, uint32_t>{1, 1}, {5, 3}, {8, 8}}) {
      const ReadFile read = Read(LegacyHeader(width, height, c.pf));
      ASSERT_TRUE(read.status.ok()) << Describe(read.status);
      EXPECT_STREQ(FormatName(read.info.format), c.name);
      // A palette of 256 entries at 4 bytes sits between header and pixels and is part of
      // firstEnd. P8 at 5 x 3 ends at 128 + 1024 + 15 = 1167.
      const uint64_t palette = (c.pf.flags & kPfPalette8) != 0 ? 1024 : 0;
      EXPECT_EQ(read.info.firstEnd - kLegacyHeaderBytes - palette,
                DirectXTexBytes(c.layout, c.bitsPerPixel, width, height))
          << width << " x " << height;
      // Compared as signed 32-bit numbers, as LegacyCase stores them, for FourCC and enum codes
      // alike.
      EXPECT_EQ(read.info.d3dFormat, c.d3dFormat);
      EXPECT_EQ(read.info.alphaMode, c.alpha);
      // A legacy header has no way to declare sRGB, so none of these formats may report it.
      EXPECT_FALSE(IsSrgb(read.info.format));
    }
  }
}

TEST(DdsFormatTable, TheDx10AlphaModeOverridesTheFormatsOwn) {
  // The DX10 extension starts at byte 128 and miscFlags2 is its fifth 32-bit field: 128 + 4 * 4 =
  // 144.
  constexpr size_t kMiscFlags2At = 144;
  struct Case {
    uint32_t dxgiFormat;
    uint32_t miscFlags2;
    AlphaMode alpha;
  };
  // Only the low three bits hold the alpha mode: 0xFFFFFFF8 leaves 0 and 0xFFFFFFFA leaves 2. Mode
  // 0 (unknown) and the undefined 5 fall back to the format's own alpha, straight for BC7 (98) and
  // none for BC4 (80). Modes 2 to 4 replace it, even where the format has no alpha, as with
  // B8G8R8X8 (88) and mode 3.
  const Case kCases[] = {
      {98, 0, AlphaMode::kStraight},
      {98, 1, AlphaMode::kStraight},
      {98, 2, AlphaMode::kPremultiplied},
      {98, 3, AlphaMode::kOpaque},
      {98, 4, AlphaMode::kCustom},
      {98, 5, AlphaMode::kStraight},
      {98, 0xFFFFFFF8, AlphaMode::kStraight},
      {98, 0xFFFFFFFA, AlphaMode::kPremultiplied},
      {80, 0, AlphaMode::kNone},
      {88, 3, AlphaMode::kOpaque},
      {71, 2, AlphaMode::kPremultiplied},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.dxgiFormat << " with miscFlags2 " << c.miscFlags2);
    Bytes head = Dx10Header(4, 4, c.dxgiFormat);
    Put32(head, kMiscFlags2At, c.miscFlags2);
    const ReadFile read = Read(head);
    ASSERT_TRUE(read.status.ok());
    EXPECT_EQ(read.info.alphaMode, c.alpha);
  }
}

Bytes ReadFixture(const std::string& name) {
  // Binary mode keeps line-ending translation from changing pixel bytes. A file that cannot be
  // opened comes back empty, and the reading test then fails on it.
  std::ifstream in(std::string(BRELLIN_FIXTURES_DIR) + "/" + name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each file's format as the tool that wrote it declares it, in the table's first column and its
// format column.
std::vector<std::pair<std::string, std::string>> DeclaredFormats(const std::string& table, size_t formatColumn) {
  std::ifstream in(std::string(BRELLIN_FIXTURES_DIR) + "/" + table);
  std::vector<std::pair<std::string, std::string>> rows;
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::vector<std::string> columns;
    // Splits on tabs alone, because a declaration may itself contain spaces, as in "L8, Pillow's
    // header".
    for (std::string column; std::getline(fields, column, '\t');) columns.push_back(column);
    // formatColumn counts from 0, so a row needs more columns than that number. Blank or short
    // lines are passed over.
    if (columns.size() > formatColumn) rows.emplace_back(columns[0], columns[formatColumn]);
  }
  return rows;
}

// The format name a fixture's declaration names: "FourCC:DXT1", "RGB+A32[...]=A8R8G8B8",
// "DX10_BC7_UNORM_SRGB", "L8, Pillow's header".
std::string NameDeclared(const std::string& declared) {
  static const std::pair<const char*, const char*> kPillowGrey[] = {
      // Pillow 9.4's L and LA: RGB masks over one and two bytes a pixel, which the sizes prove.
      {"LUM24[ff0000,ff00,ff,0]", "L8"},
      {"LUM+A32[ff0000,ff00,ff,ff000000]", "A8L8"},
  };
  // These exact declarations are looked up before any trimming, since their header text alone
  // would not lead to the grey format's name.
  for (const auto& [header, name] : kPillowGrey) {
    if (declared == header) return name;
  }
  // Cuts a trailing remark: "L8, Pillow's header" becomes "L8". Without ", " find returns npos and
  // substr keeps the whole text. The commas inside mask lists have no space after them and are
  // left alone.
  std::string name = declared.substr(0, declared.find(", "));
  // Where the declaration gives masks and a name, the name follows the equals sign:
  // "RGB+A32[...]=A8R8G8B8" becomes "A8R8G8B8".
  if (name.find('=') != std::string::npos) name = name.substr(name.find('=') + 1);
  for (const char* prefix : {"FourCC:", "DX10_"}) {
    // rfind with position 0 matches only at the start, so a prefix is removed there and nowhere
    // else: "DX10_BC7_UNORM_SRGB" becomes "BC7_UNORM_SRGB".
    if (name.rfind(prefix, 0) == 0) name = name.substr(std::strlen(prefix));
  }
  return name;
}

TEST(DdsFormatTable, EveryFixtureReportsTheFormatItsWriterDeclares) {
  const auto outside = DeclaredFormats("manifest.tsv", 5);
  const auto generated = DeclaredFormats("generated/generated.tsv", 3);
  // A missing or misread table yields no rows, and the loops below would then pass without
  // checking anything. These two minimums prevent that.
  ASSERT_GT(outside.size(), 100u);
  ASSERT_GT(generated.size(), 100u);
  for (const auto& [file, declared] : outside) {
    SCOPED_TRACE(file);
    const Bytes bytes = ReadFixture(file);
    // The fixture's real size replaces the roomy default, so the file must also hold all the data
    // its header calls for.
    const ReadFile read = Read(bytes, bytes.size());
    ASSERT_TRUE(read.status.ok()) << Describe(read.status);
    EXPECT_STREQ(FormatName(read.info.format), NameDeclared(declared).c_str());
  }
  for (const auto& [file, declared] : generated) {
    SCOPED_TRACE(file);
    const Bytes bytes = ReadFixture("generated/" + file);
    // File names in generated.tsv are relative to the generated folder, unlike those in
    // manifest.tsv.
    const ReadFile read = Read(bytes, bytes.size());
    ASSERT_TRUE(read.status.ok()) << Describe(read.status);
    EXPECT_STREQ(FormatName(read.info.format), NameDeclared(declared).c_str());
    // Checked against the declaration as written, which still ends in _SRGB whatever prefix it
    // carries.
    EXPECT_EQ(IsSrgb(read.info.format), EndsWith(declared, "_SRGB"));
  }
}

}  // namespace
