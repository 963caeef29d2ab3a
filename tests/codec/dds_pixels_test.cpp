// Exact pixels of every format stored by pixel or pixel pair: stored bytes in, blue, green, red
// out, worked out by hand from the format's definition and the conversion rules (bit
// replication below 8 bits, rounding above, clamped floats, -1..1 for signed data, 255 for the
// colours the texture library fills in and 0 elsewhere, one channel grey, BT.601 for YUV).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dds/channel_convert.h"
#include "tests/codec/sink_buffer.h"
#include "tests/codec/status_printing.h"

namespace {

using brellin::dds::PixelLayout;
using brellin::dds::StatusCode;
using namespace dds_test;

struct PixelCase {
  const char* name;
  Bytes file;
  Bytes bgr;
};

PixelCase Legacy(const char* name, const PixelFormatFields& pf, uint32_t width, uint32_t height, const Bytes& data,
                 const Bytes& bgr) {
  return {name, Concat(LegacyHeader(width, height, pf), data), bgr};
}

PixelCase Dxgi(const char* name, uint32_t format, uint32_t width, const Bytes& data, const Bytes& bgr) {
  return {name, Concat(Dx10Header(width, 1, format), data), bgr};
}

const PixelFormatFields kRgb565 = MaskFormat(kPfRgb, 16, 0xF800, 0x7E0, 0x1F, 0);
const PixelFormatFields kX1Rgb555 = MaskFormat(kPfRgb, 16, 0x7C00, 0x3E0, 0x1F, 0);
const PixelFormatFields kA1Rgb555 = MaskFormat(kPfRgb | kPfAlphaPixels, 16, 0x7C00, 0x3E0, 0x1F, 0x8000);
const PixelFormatFields kA4Rgb444 = MaskFormat(kPfRgb | kPfAlphaPixels, 16, 0xF00, 0xF0, 0xF, 0xF000);

// YUV pairs: (Y 16, 235) share U = V = 128: black and white; Y 81, U 90, V 240 is pure red.
const Bytes kYuy2Bytes = {16, 128, 235, 128, 81, 90, 0, 240};
const Bytes kUyvyBytes = {128, 16, 128, 235, 90, 81, 240, 0};
const Bytes kYuvBgr = {0, 0, 0, 255, 255, 255, 0, 0, 255};
// Shared red 200 and blue 100 with greens 10, 20; then red 50, blue 60 with green 30.
const Bytes kPairBgr = {100, 10, 200, 100, 20, 200, 60, 30, 50};
const Bytes kGreenRedGreenBlue = {10, 200, 20, 100, 30, 50, 0, 60};
const Bytes kRedGreenBlueGreen = {200, 10, 100, 20, 50, 30, 60, 0};

std::vector<PixelCase> Cases() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  return {
      // 8-bit channels in byte order.
      Legacy("A8R8G8B8", MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 2, 1,
             {10, 20, 30, 40, 200, 100, 50, 0}, {10, 20, 30, 200, 100, 50}),
      Legacy("X8R8G8B8", MaskFormat(kPfRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0), 1, 1, {1, 2, 3, 99}, {1, 2, 3}),
      Legacy("A8B8G8R8", MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), 1, 1,
             {10, 20, 30, 40}, {30, 20, 10}),
      Legacy("X8B8G8R8", MaskFormat(kPfRgb, 32, 0xFF, 0xFF00, 0xFF0000, 0), 1, 1, {10, 20, 30, 40}, {30, 20, 10}),
      Legacy("R8G8B8, two rows", MaskFormat(kPfRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0), 1, 2, {1, 2, 3, 4, 5, 6},
             {1, 2, 3, 4, 5, 6}),
      // Narrow channels repeat their bits: 5-bit 10 -> 82, 6-bit 33 -> 134 (v * 255 / 63 cut would be 133).
      Legacy("R5G6B5", kRgb565, 2, 1, Values16({0x5425, 0xF800}), {41, 134, 82, 0, 0, 255}),
      Legacy("X1R5G5B5", kX1Rgb555, 1, 1, Values16({0xAA85}), {41, 165, 82}),
      Legacy("A1R5G5B5", kA1Rgb555, 1, 1, Values16({0x2A85}), {41, 165, 82}),
      Legacy("A4R4G4B4", kA4Rgb444, 1, 1, Values16({0x3A51}), {17, 85, 170}),
      Legacy("X4R4G4B4", MaskFormat(kPfRgb, 16, 0xF00, 0xF0, 0xF, 0), 1, 1, Values16({0xFA51}), {17, 85, 170}),
      Legacy("R3G3B2", MaskFormat(kPfRgb, 8, 0xE0, 0x1C, 0x3, 0), 2, 1, {169, 0xFF}, {85, 73, 182, 255, 255, 255}),
      Legacy("A8R3G3B2", MaskFormat(kPfRgb | kPfAlphaPixels, 16, 0xE0, 0x1C, 0x3, 0xFF00), 1, 1, Values16({0x77A9}),
             {85, 73, 182}),
      // Wide channels round: 10-bit 420 -> 104.69 -> 105, 339 -> 84.50 -> 85, 444 -> 110.67 -> 111.
      // 10:10:10:2 files carry red's and blue's masks swapped, as D3DX writes them: A2B10G10R10
      // (red in bits 0-9) with the red mask 0x3FF00000, A2R10G10B10 (red in 20-29) with 0x3FF.
      Legacy("A2B10G10R10", MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000), 1, 1,
             Values32({3u << 30 | 444u << 20 | 339u << 10 | 420u}), {111, 85, 105}),
      Legacy("A2R10G10B10", MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000), 1, 1,
             Values32({243u << 20 | 137u << 10 | 582u}), {145, 34, 61}),
      Legacy("masks 10:10:10 without alpha: read as they say", MaskFormat(kPfRgb, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0), 1,
             1, Values32({444u << 20 | 339u << 10 | 420u}), {111, 85, 105}),
      // 682 / 257 = 2.65 -> 3; blue, which G16R16 lacks, is the texture library's 255.
      Legacy("G16R16", MaskFormat(kPfRgb, 32, 0xFFFF, 0xFFFF0000, 0, 0), 1, 1, Values32({49769u << 16 | 682u}),
             {255, 194, 3}),
      Legacy("masks 4:8:4, red lowest", MaskFormat(kPfRgb, 16, 0xF, 0xFF0, 0xF000, 0), 1, 1, Values16({0xCAB3}),
             {204, 171, 51}),
      Legacy("masks without blue: blue 0", MaskFormat(kPfRgb, 16, 0xFF, 0xFF00, 0, 0), 1, 1, Values16({0x8040}),
             {0, 128, 64}),
      // 11-bit 1000 -> 124.57 -> 125, 11-bit 2047 -> 255, 10-bit 512 -> 127.62 -> 128.
      Legacy("masks 11:11:10", MaskFormat(kPfRgb, 32, 0x7FF, 0x3FF800, 0xFFC00000, 0), 1, 1,
             Values32({512u << 22 | 2047u << 11 | 1000u}), {128, 255, 125}),
      Legacy("masks of 24 bits, one 24-bit channel", MaskFormat(kPfRgb, 24, 0xFFFFFF, 0, 0, 0), 1, 1,
             {0x00, 0x00, 0x80}, {0, 0, 128}),
      // Luminance is grey; alpha-only A8 is the texture library's white.
      Legacy("L8", MaskFormat(kPfLuminance, 8, 0xFF, 0, 0, 0), 1, 1, {0x37}, {55, 55, 55}),
      Legacy("A8L8", MaskFormat(kPfLuminance | kPfAlphaPixels, 16, 0xFF, 0, 0, 0xFF00), 1, 1, {0x90, 0x10},
             {144, 144, 144}),
      Legacy("A4L4", MaskFormat(kPfLuminance | kPfAlphaPixels, 8, 0xF, 0, 0, 0xF0), 1, 1, {0xA5}, {85, 85, 85}),
      Legacy("L16: 4660 -> 18, 129 -> 1, 128 -> 0", MaskFormat(kPfLuminance, 16, 0xFFFF, 0, 0, 0), 3, 1,
             Values16({4660, 129, 128}), {18, 18, 18, 1, 1, 1, 0, 0, 0}),
      Legacy("A8", MaskFormat(kPfAlphaOnly, 8, 0, 0, 0, 0xFF), 2, 1, {0x00, 0x80}, {255, 255, 255, 255, 255, 255}),
      // Floats clamp to 0..1 then round(v * 255), halves up; colours a float format lacks are 255.
      Legacy("R16F: 0.5, -1, 1.5", FourCcFormat(111), 3, 1, Values16({0x3800, 0xBC00, 0x3E00}),
             {255, 255, 128, 255, 255, 0, 255, 255, 255}),
      Legacy("G16R16F: 0.25 and infinity, NaN and a denormal", FourCcFormat(112), 2, 1,
             Values16({0x3400, 0x7C00, 0x7E00, 0x0001}), {255, 255, 64, 255, 0, 0}),
      Legacy("A16B16G16R16F: 1, 0.33325, 0.09998", FourCcFormat(113), 1, 1, Values16({0x3C00, 0x3555, 0x2E66, 0x3C00}),
             {25, 85, 255}),
      Legacy("R32F: 0.2, 100, -0", FourCcFormat(114), 3, 1, Floats({0.2f, 100.0f, -0.0f}),
             {255, 255, 51, 255, 255, 255, 255, 255, 0}),
      Legacy("G32R32F: 0.75, 2.75", FourCcFormat(115), 1, 1, Floats({0.75f, 2.75f}), {255, 255, 191}),
      Legacy("A32B32G32R32F: 0.5, 1/255, 0.9 (229.49999)", FourCcFormat(116), 2, 1,
             Floats({0.5f, 1.0f / 255, 0.9f, 1.0f, nan, -infinity, infinity, 0.0f}), {229, 1, 128, 255, 0, 0}),
      // 16-bit channels round: 256 -> 1, 32768 -> 128.
      Legacy("A16B16G16R16", FourCcFormat(36), 1, 1, Values16({0x0100, 0x8000, 0xFFFF, 0}), {255, 128, 1}),
      // Signed: -1..1 to 0..255, the most negative code is -1 too, 0 -> 128.
      Legacy("Q16W16V16U16", FourCcFormat(110), 1, 1, Values16({0x7FFF, 0x8000, 0x0000, 0x1234}), {128, 0, 255}),
      Legacy("V8U8: blue absent is 0", MaskFormat(kPfBumpDuDv, 16, 0xFF, 0xFF00, 0, 0), 2, 1, {0x7F, 0x81, 0x00, 0x40},
             {0, 0, 255, 0, 192, 128}),
      Legacy("Q8W8V8U8", MaskFormat(kPfBumpDuDv, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), 1, 1,
             {0x80, 0x01, 0xFF, 0x7F}, {126, 129, 0}),  // W -1/127: 126 * 255 / 254 = 126.5 - a little
      Legacy("V16U16", MaskFormat(kPfBumpDuDv, 32, 0xFFFF, 0xFFFF0000, 0, 0), 1, 1, Values16({0x0000, 0x4000}),
             {0, 191, 128}),
      // Palettes.
      Legacy("P8", MaskFormat(kPfPalette8, 8, 0, 0, 0, 0), 3, 1, Concat(TestPalette(), {0, 200, 0}),
             {30, 20, 10, 1, 128, 255, 30, 20, 10}),
      Legacy("A8P8", MaskFormat(kPfPalette8 | kPfAlphaPixels, 16, 0, 0, 0, 0xFF00), 2, 1,
             Concat(TestPalette(), {200, 0x00, 0, 0xFF}), {1, 128, 255, 30, 20, 10}),
      // Pixel pairs, odd widths use the first pixel of the last pair.
      Legacy("YUY2", FourCcFormat(FourCc("YUY2")), 3, 1, kYuy2Bytes, kYuvBgr),
      Legacy("YUY2, two rows", FourCcFormat(FourCc("YUY2")), 3, 2, Concat(kYuy2Bytes, kYuy2Bytes),
             Concat(kYuvBgr, kYuvBgr)),
      Legacy("UYVY", FourCcFormat(FourCc("UYVY")), 3, 1, kUyvyBytes, kYuvBgr),
      Legacy("UYVY: mid grey Y 126", FourCcFormat(FourCc("UYVY")), 2, 1, {128, 126, 128, 126},
             {128, 128, 128, 128, 128, 128}),
      Legacy("R8G8_B8G8 ('RGBG'): green, red, green, blue", FourCcFormat(FourCc("RGBG")), 3, 1, kGreenRedGreenBlue,
             kPairBgr),
      Legacy("G8R8_G8B8 ('GRGB'): red, green, blue, green", FourCcFormat(FourCc("GRGB")), 3, 1, kRedGreenBlueGreen,
             kPairBgr),
      // The DX10 extension. The texture library reads none of these: absent colours are 0.
      Dxgi("R8G8B8A8_UNORM", 28, 1, {10, 20, 30, 40}, {30, 20, 10}),
      Dxgi("R8G8B8A8_UNORM_SRGB: unchanged", 29, 1, {10, 20, 30, 40}, {30, 20, 10}),
      Dxgi("R8G8B8A8_TYPELESS", 27, 1, {10, 20, 30, 40}, {30, 20, 10}),
      Dxgi("R8G8B8A8_SNORM", 31, 1, {0x7F, 0x00, 0x81, 0x00}, {0, 128, 255}),
      Dxgi("B8G8R8A8_UNORM", 87, 1, {10, 20, 30, 40}, {10, 20, 30}),
      Dxgi("B8G8R8A8_UNORM_SRGB", 91, 1, {10, 20, 30, 40}, {10, 20, 30}),
      Dxgi("B8G8R8X8_UNORM", 88, 1, {10, 20, 30, 40}, {10, 20, 30}),
      Dxgi("R10G10B10A2_UNORM", 24, 1, Values32({3u << 30 | 444u << 20 | 339u << 10 | 420u}), {111, 85, 105}),
      // 11-bit 1.0, 11-bit 0.5, 10-bit 0.375 (95.6 -> 96).
      Dxgi("R11G11B10_FLOAT", 26, 1, Values32({(13u << 5 | 16u) << 22 | (14u << 6) << 11 | 15u << 6}), {96, 128, 255}),
      // Exponent 15: mantissa / 512; 511 / 512 * 255 = 254.5 + a little -> 255.
      Dxgi("R9G9B9E5_SHAREDEXP", 67, 2, Values32({15u << 27 | 0u << 18 | 511u << 9 | 256u, 31u << 27 | 1u}),
           {0, 255, 128, 0, 0, 255}),
      Dxgi("R16G16B16A16_UNORM", 11, 1, Values16({0x8000, 0x0100, 0x0000, 0xFFFF}), {0, 1, 128}),
      Dxgi("R16G16B16A16_SNORM", 13, 1, Values16({0x8000, 0x7FFF, 0x0000, 0}), {128, 255, 0}),
      Dxgi("R16G16B16A16_FLOAT", 10, 1, Values16({0x3C00, 0xC000, 0x3800, 0}), {128, 0, 255}),
      Dxgi("R32G32B32A32_FLOAT", 2, 1, Floats({0.5f, 1.5f, -0.5f, 0.0f}), {0, 255, 128}),
      Dxgi("R32G32B32A32_SINT", 4, 1, Values32({0x7FFFFFFF, 0x80000000, 0, 0}), {128, 0, 255}),
      Dxgi("R32G32B32A32_UINT", 3, 1, Values32({0xFFFFFFFF, 0, 0x80000000, 0}), {128, 0, 255}),
      Dxgi("R32G32B32_FLOAT", 6, 1, Floats({0.25f, 0.75f, 1.0f}), {255, 191, 64}),
      Dxgi("R32G32_FLOAT", 16, 1, Floats({0.25f, 0.75f}), {0, 191, 64}),
      Dxgi("R16G16_UNORM: blue 0", 35, 1, Values16({682, 49769}), {0, 194, 3}),
      Dxgi("R16G16_FLOAT", 34, 1, Values16({0x3800, 0x3C00}), {0, 255, 128}),
      Dxgi("R8G8_UNORM", 49, 1, {0x40, 0x80}, {0, 128, 64}),
      Dxgi("R8G8_SNORM", 51, 1, {0x7F, 0x80}, {0, 0, 255}),
      Dxgi("R8_UNORM: grey", 61, 1, {77}, {77, 77, 77}),
      Dxgi("R8_SINT", 64, 2, {0x81, 0x00}, {0, 0, 0, 128, 128, 128}),
      Dxgi("R16_UNORM", 56, 1, Values16({0x1234}), {18, 18, 18}),
      Dxgi("R16_SNORM", 58, 1, Values16({0xC000}), {64, 64, 64}),
      Dxgi("R16_FLOAT", 54, 1, Values16({0x3800}), {128, 128, 128}),
      Dxgi("R32_FLOAT", 41, 1, Floats({0.5f}), {128, 128, 128}),
      Dxgi("R32_UINT: 2^31 -> 127.50000003 -> 128", 42, 1, Values32({0x80000000}), {128, 128, 128}),
      Dxgi("A8_UNORM: no colour", 65, 1, {0xFF}, {0, 0, 0}),
      Dxgi("B5G6R5_UNORM", 85, 1, Values16({0x5425}), {41, 134, 82}),
      Dxgi("B5G5R5A1_UNORM", 86, 1, Values16({0xAA85}), {41, 165, 82}),
      Dxgi("B4G4R4A4_UNORM", 115, 1, Values16({0x3A51}), {17, 85, 170}),
      Dxgi("YUY2", 107, 3, kYuy2Bytes, kYuvBgr),
      Dxgi("R8G8_B8G8_UNORM: red, green, blue, green", 68, 3, kRedGreenBlueGreen, kPairBgr),
      Dxgi("G8R8_G8B8_UNORM: green, red, green, blue", 69, 3, kGreenRedGreenBlue, kPairBgr),
  };
}

TEST(DdsPixels, EachFormatGivesTheExactColoursInEveryBgrLayout) {
  for (const PixelCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    for (PixelLayout layout : kBgrLayouts) {
      SCOPED_TRACE(int(layout));
      Bytes bgr;
      ASSERT_EQ(DecodeBgr(c.file, layout, &bgr).code, StatusCode::kOk);
      EXPECT_EQ(bgr, c.bgr);
    }
  }
}

TEST(DdsPixels, HalfFloatChannelsFollowTheExactRuleForEveryHalf) {
  // The row loader takes half floats through the table look-up; it must agree with the
  // conversion worked out from the bits, for every half.
  // 256 x 256 A16B16G16R16F: red, green and blue each run through every half, in different orders.
  Bytes file = LegacyHeader(256, 256, FourCcFormat(113));
  Bytes want;
  for (uint32_t i = 0; i <= 0xFFFF; ++i) {
    const uint32_t red = i, green = (i * 7 + 3) & 0xFFFF, blue = i ^ 0xA5A5, alpha = 0xFFFF - i;
    for (uint32_t v : {red, green, blue, alpha}) Append16(file, v);
    for (uint32_t v : {blue, green, red}) want.push_back(brellin::dds::HalfToByte(v));
  }
  for (PixelLayout layout : kBgrLayouts) {
    SCOPED_TRACE(int(layout));
    Bytes bgr;
    ASSERT_EQ(DecodeBgr(file, layout, &bgr).code, StatusCode::kOk);
    EXPECT_EQ(bgr, want);
  }
}

}  // namespace
