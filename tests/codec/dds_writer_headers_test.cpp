// Headers as the writers in circulation write them, wrong or redundant fields and all: each reads
// as the format its writer meant, with that format's exact pixels (worked out by hand from its
// definition) and the Direct3D 9 format the information call reports, and one byte less of it is
// refused.
#include <gtest/gtest.h>

#include "tests/codec/sink_buffer.h"
#include "tests/codec/status_printing.h"

namespace {

using brellin::dds::TextureInfo;
using brellin::dds::PixelLayout;
using brellin::dds::Outcome;
using namespace dds_test;

// One byte short, a narrow reading is no longer proven: the header is read as it is declared.
struct WhenShort {
  Outcome code = Outcome::kDataTooShort;
  uint64_t needed = 0;  // 0: the whole file
};

struct WriterHeader {
  const char* name;
  Bytes file;
  int32_t d3dFormat;
  Bytes bgr;
  WhenShort whenShort;
};

WriterHeader Row(const char* name, const PixelFormatFields& pf, uint32_t width, const Bytes& data, int32_t d3dFormat,
                 const Bytes& bgr, WhenShort whenShort = {}) {
  return {name, Concat(LegacyHeader(width, 1, pf), data), d3dFormat, bgr, whenShort};
}

// The bytes two pixels of the declared bit count need, with the palette when there is one.
constexpr uint64_t DeclaredNeed(uint32_t bitCount, bool palette = false) {
  return kLegacyHeaderBytes + (palette ? 1024 : 0) + 2 * bitCount / 8;
}

// gli leaves "DX10" in the FourCC field of the legacy headers it writes, without the FourCC flag.
PixelFormatFields WithDx10FourCc(PixelFormatFields pf) {
  pf.fourCc = FourCc("DX10");
  return pf;
}

const Bytes kGreys = {0x37, 0xC8};
const Bytes kGreysBgr = {55, 55, 55, 200, 200, 200};
// Grey in the low byte, alpha in the high one.
const Bytes kGreysWithAlpha = {0x37, 0x10, 0xC8, 0xFF};

std::vector<WriterHeader> Rows() {
  return {
      // Redundant masks: Pillow writes the grey mask into all three; L8's 0xFF000000 does not fit
      // its 8 bits, nor LA's alpha 0xFF000000 its 16.
      Row("Pillow's L8: masks 0xFF000000", MaskFormat(kPfLuminance, 8, 0xFF000000, 0xFF000000, 0xFF000000, 0), 2,
          kGreys, 50, kGreysBgr),
      Row("Pillow's LA: grey 0xFF in all three masks, alpha 0xFF000000",
          MaskFormat(kPfLuminance | kPfAlphaPixels, 16, 0xFF, 0xFF, 0xFF, 0xFF000000), 2, kGreysWithAlpha, 51,
          kGreysBgr),
      Row("LA: grey 0xFF in all three masks, alpha 0xFF00",
          MaskFormat(kPfLuminance | kPfAlphaPixels, 16, 0xFF, 0xFF, 0xFF, 0xFF00), 2, kGreysWithAlpha, 51, kGreysBgr),
      Row("L8: grey 0xFF in all three masks", MaskFormat(kPfLuminance, 8, 0xFF, 0xFF, 0xFF, 0), 2, kGreys, 50,
          kGreysBgr),
      Row("KDE's grey: luminance and RGB flags, red mask 0xFF: grey, not red",
          MaskFormat(kPfLuminance | kPfRgb, 8, 0xFF, 0, 0, 0), 2, kGreys, 50, kGreysBgr),
      // Pillow 9.4 records L (LA) with the bit count and masks of 24-bit RGB (32-bit RGBA) over one
      // (two) bytes a pixel: the bytes present prove the narrow reading.
      Row("Pillow 9.4's L: 24-bit RGB masks over 8-bit data", MaskFormat(kPfLuminance, 24, 0xFF0000, 0xFF00, 0xFF, 0),
          2, kGreys, 50, kGreysBgr, {Outcome::kDataTooShort, DeclaredNeed(24)}),
      Row("Pillow 9.4's LA: 32-bit RGBA masks over 16-bit data",
          MaskFormat(kPfLuminance | kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 2, kGreysWithAlpha, 51,
          kGreysBgr, {Outcome::kDataTooShort, DeclaredNeed(32)}),
      // Luminance masks that do not fit the bit count: the bit count decides.
      Row("8 bits, mask beyond the pixel: L8", MaskFormat(kPfLuminance, 8, 0xFF00, 0, 0, 0), 2, kGreys, 50, kGreysBgr),
      Row("8 bits with alpha, masks overlapping: L8", MaskFormat(kPfLuminance | kPfAlphaPixels, 8, 0xFF, 0, 0, 0xF0), 2,
          kGreys, 50, kGreysBgr),
      Row("16 bits with alpha, masks beyond the pixel: A8L8",
          MaskFormat(kPfLuminance | kPfAlphaPixels, 16, 0xFF0000, 0, 0, 0xFF000000), 2, kGreysWithAlpha, 51, kGreysBgr),
      // 16-bit grey rounds: 4660 -> 18.13 -> 18, 65535 -> 255.
      Row("16 bits, mask beyond the pixel: L16", MaskFormat(kPfLuminance, 16, 0xFFFF0000, 0, 0, 0), 2,
          {0x34, 0x12, 0xFF, 0xFF}, 81, {18, 18, 18, 255, 255, 255}),
      // A palette image of another bit count than 8 holding exactly its palette and a byte a pixel.
      Row("P8 of bit count 0", MaskFormat(kPfPalette8, 0, 0, 0, 0, 0), 2, Concat(TestPalette(), {200, 0}), 41,
          {1, 128, 255, 30, 20, 10}, {Outcome::kUnsupportedFormat, 0}),
      Row("P8 of bit count 16, no alpha flag", MaskFormat(kPfPalette8, 16, 0, 0, 0, 0), 2,
          Concat(TestPalette(), {200, 0}), 41, {1, 128, 255, 30, 20, 10},
          {Outcome::kDataTooShort, DeclaredNeed(16, true)}),
      Row("gli's L8", WithDx10FourCc(MaskFormat(kPfLuminance, 8, 0xFF, 0, 0, 0)), 2, {0x37, 0xC8}, 50,
          {55, 55, 55, 200, 200, 200}),
      Row("gli's A8: no colour, the texture library's white",
          WithDx10FourCc(MaskFormat(kPfAlphaOnly, 8, 0, 0, 0, 0xFF)), 1, {0x40}, 28, {255, 255, 255}),
      Row("gli's R8G8B8", WithDx10FourCc(MaskFormat(kPfRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0)), 2, {1, 2, 3, 4, 5, 6}, 20,
          {1, 2, 3, 4, 5, 6}),
  };
}

TEST(DdsWriterHeaders, ReadAsTheFormatTheirWriterMeantAndNotOneByteShort) {
  for (const WriterHeader& row : Rows()) {
    SCOPED_TRACE(row.name);
    TextureInfo info{};
    ASSERT_TRUE(brellin::dds::ReadInfo(row.file.data(), row.file.size(), row.file.size(), &info).ok());
    EXPECT_EQ(info.d3dFormat, row.d3dFormat);
    for (PixelLayout layout : kBgrLayouts) {
      SCOPED_TRACE(int(layout));
      Bytes bgr;
      ASSERT_EQ(DecodeBgr(row.file, layout, &bgr).code, Outcome::kOk);
      EXPECT_EQ(bgr, row.bgr);
    }
    const Bytes shorter(row.file.begin(), row.file.end() - 1);
    const WhenShort& want = row.whenShort;
    const bool tooShort = want.code == Outcome::kDataTooShort;
    EXPECT_TRUE(IsRefusedFor(brellin::dds::ReadInfo(shorter.data(), shorter.size(), shorter.size(), &info), want.code,
                             !tooShort          ? kAnyNumber
                             : want.needed != 0 ? want.needed
                                                : row.file.size(),
                             tooShort ? shorter.size() : kAnyNumber));
  }
}

}  // namespace
