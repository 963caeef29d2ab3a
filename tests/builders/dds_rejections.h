// Headers the codec must refuse, each a valid 4 x 4 A8R8G8B8 file patched in one place, with the
// reason it must give: the codec's tests check the reason, the surface tests that nothing is
// touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "dds/limits.h"
#include "dds/status.h"
#include "tests/builders/dds_bytes.h"

namespace dds_test {

struct Rejection {
  const char* name;
  std::function<void(Bytes&)> patch;
  brellin::dds::Outcome code;
  uint64_t needed = kAnyNumber;
  uint64_t present = kAnyNumber;
};

// The 128-byte header and 4 x 4 pixels of 4 bytes make 192 bytes, with none to spare, so a single
// patch is enough to make the file invalid.
inline Bytes Template() {
  return Concat(LegacyHeader(4, 4, MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
                Bytes(64, 0x40));
}

// Puts a 148-byte header in place of the 128-byte one and keeps the data behind it, so the file
// must hold at least 128 bytes. The template's 64 data bytes exactly fit a DXGI format of 4 bytes
// a pixel, giving 212 in all.
inline void MakeDx10(Bytes& f, uint32_t dxgi) {
  Bytes dx10 = Dx10Header(4, 4, dxgi);
  f = Concat(dx10, Bytes(f.begin() + kLegacyHeaderBytes, f.end()));
}

inline std::vector<Rejection> Rejections() {
  using brellin::dds::Outcome;
  constexpr uint32_t kSide = brellin::dds::kMaxImageSide;
  constexpr uint64_t kLargestRgbBytes = uint64_t{kSide} * kSide * 4;
  constexpr uint64_t kPaletteFileBytes = kLegacyHeaderBytes + 1024;
  return {
      {"wrong magic", [](Bytes& f) { f[3] = 'X'; }, Outcome::kBadMagic},
      {"only the magic", [](Bytes& f) { f.resize(4); }, Outcome::kHeaderTooShort, 128, 4},
      {"header one byte short", [](Bytes& f) { f.resize(127); }, Outcome::kHeaderTooShort, 128, 127},
      {"width 0", [](Bytes& f) { Put32(f, kWidthAt, 0); }, Outcome::kZeroSize},
      {"height 0", [](Bytes& f) { Put32(f, kHeightAt, 0); }, Outcome::kZeroSize},
      {"width above the limit", [](Bytes& f) { Put32(f, kWidthAt, kSide + 1); }, Outcome::kOverLimits, kSide,
       kSide + 1},
      {"height above the limit", [](Bytes& f) { Put32(f, kHeightAt, kSide + 1); }, Outcome::kOverLimits, kSide,
       kSide + 1},
      {"width 2^32 - 1", [](Bytes& f) { Put32(f, kWidthAt, 0xFFFFFFFF); }, Outcome::kOverLimits, kSide, 0xFFFFFFFF},
      {"largest size, data of 4 x 4",
       [](Bytes& f) {
         Put32(f, kWidthAt, kSide);
         Put32(f, kHeightAt, kSide);
       },
       Outcome::kDataTooShort, kLegacyHeaderBytes + kLargestRgbBytes, kLegacyHeaderBytes + 64},
      // 16 bytes a pixel: 4 GiB of data, which no 32-bit size holds.
      {"largest float size, header only",
       [](Bytes& f) {
         f.resize(kLegacyHeaderBytes);
         Put32(f, kWidthAt, kSide);
         Put32(f, kHeightAt, kSide);
         PutPixelFormat(f, FourCcFormat(116));
       },
       Outcome::kDataTooShort, kLegacyHeaderBytes + 4 * kLargestRgbBytes, kLegacyHeaderBytes},
      {"unknown FourCC", [](Bytes& f) { PutPixelFormat(f, FourCcFormat(FourCc("XYZW"))); },
       Outcome::kUnsupportedFormat},
      {"FourCC flag with FourCC 0", [](Bytes& f) { PutPixelFormat(f, FourCcFormat(0)); },
       Outcome::kUnsupportedFormat},
      // A FourCC counts only with its flag, as the texture library and DirectXTex read it.
      {"FourCC without its flag",
       [](Bytes& f) {
         PutPixelFormat(f, {0, FourCc("DXT1"), 0, 0, 0, 0, 0});
       },
       Outcome::kUnsupportedFormat},
      {"DX10 extension without the FourCC flag",
       [](Bytes& f) {
         MakeDx10(f, 28);
         Put32(f, kPixelFlagsAt, 0);
       },
       Outcome::kUnsupportedFormat},
      {"Direct3D format number not a FourCC we read", [](Bytes& f) { PutPixelFormat(f, FourCcFormat(117)); },
       Outcome::kUnsupportedFormat},
      {"no kind of pixel named", [](Bytes& f) { PutPixelFormat(f, MaskFormat(0, 32, 0xFF0000, 0xFF00, 0xFF, 0)); },
       Outcome::kUnsupportedFormat},
      {"YUV masks", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfYuv, 32, 0xFF0000, 0xFF00, 0xFF, 0)); },
       Outcome::kUnsupportedFormat},
      {"RGB of 12 bits", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfRgb, 12, 0xF00, 0xF0, 0xF, 0)); },
       Outcome::kUnsupportedFormat},
      {"RGB of 0 bits", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfRgb, 0, 0xF00, 0xF0, 0xF, 0)); },
       Outcome::kUnsupportedFormat},
      {"RGB of 64 bits", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfRgb, 64, 0xFF0000, 0xFF00, 0xFF, 0)); },
       Outcome::kUnsupportedFormat},
      {"overlapping colour masks",
       [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfRgb, 32, 0xFFFF00, 0xFF00, 0xFF, 0)); },
       Outcome::kInconsistentMasks},
      {"alpha overlapping a colour",
       [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF0000FF)); },
       Outcome::kInconsistentMasks},
      {"non-contiguous mask", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfRgb, 32, 0xF0F000, 0xF00, 0xFF, 0)); },
       Outcome::kInconsistentMasks},
      {"mask beyond the pixel", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfRgb, 16, 0xFF0000, 0xF0, 0xF, 0)); },
       Outcome::kInconsistentMasks},
      {"no colour mask",
       [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0, 0, 0, 0xFF000000)); },
       Outcome::kUnsupportedFormat},
      {"luminance without a mask", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfLuminance, 8, 0, 0, 0, 0)); },
       Outcome::kUnsupportedFormat},
      // A luminance mask that does not fit names the format by the bit count, which 24 and 32 do not;
      // a kind of pixel without the mask it needs names no format either.
      {"luminance of 24 bits, mask beyond the pixel",
       [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfLuminance, 24, 0xFF000000, 0xFF000000, 0xFF000000, 0)); },
       Outcome::kUnsupportedFormat},
      {"luminance of 32 bits, masks overlapping",
       [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfLuminance | kPfAlphaPixels, 32, 0xFFFF, 0, 0, 0xFF)); },
       Outcome::kUnsupportedFormat},
      {"luminance of 12 bits", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfLuminance, 12, 0xFF, 0, 0, 0)); },
       Outcome::kUnsupportedFormat},
      {"alpha-only without a mask", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfAlphaOnly, 8, 0, 0, 0, 0)); },
       Outcome::kUnsupportedFormat},
      {"bump masks we do not know",
       [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfBumpDuDv, 16, 0x1F, 0x3E0, 0xFC00, 0)); },
       Outcome::kUnsupportedFormat},
      {"palette of 4 bits", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfPalette8, 4, 0, 0, 0, 0)); },
       Outcome::kUnsupportedFormat},
      // Another bit count than 8 reads as P8 only when the file holds exactly that.
      {"palette of bit count 0, a byte more than P8",
       [](Bytes& f) {
         PutPixelFormat(f, MaskFormat(kPfPalette8, 0, 0, 0, 0, 0));
         f.resize(kLegacyHeaderBytes + 1024 + 16 + 1);
       },
       Outcome::kUnsupportedFormat},
      {"palette of bit count 32 over 32-bit data",
       [](Bytes& f) {
         PutPixelFormat(f, MaskFormat(kPfPalette8, 32, 0, 0, 0, 0));
         f.resize(kLegacyHeaderBytes + 1024 + 64);
       },
       Outcome::kUnsupportedFormat},
      {"A8P8 cut to a byte a pixel",
       [](Bytes& f) {
         PutPixelFormat(f, MaskFormat(kPfPalette8 | kPfAlphaPixels, 16, 0, 0, 0, 0xFF00));
         f.resize(kLegacyHeaderBytes + 1024 + 16);
       },
       Outcome::kDataTooShort, kPaletteFileBytes + 32, kPaletteFileBytes + 16},
      {"P8 without its palette",
       [](Bytes& f) {
         PutPixelFormat(f, MaskFormat(kPfPalette8, 8, 0, 0, 0, 0));
         f.resize(kLegacyHeaderBytes + 16);  // the 16 indices, no palette before them
       },
       Outcome::kDataTooShort, kPaletteFileBytes + 16, kLegacyHeaderBytes + 16},
      {"P8 palette one byte short",
       [](Bytes& f) {
         PutPixelFormat(f, MaskFormat(kPfPalette8, 8, 0, 0, 0, 0));
         f.resize(kLegacyHeaderBytes + 1024 + 15);
       },
       Outcome::kDataTooShort, kPaletteFileBytes + 16, kPaletteFileBytes + 15},
      {"DX10 extension cut short",
       [](Bytes& f) {
         PutPixelFormat(f, FourCcFormat(FourCc("DX10")));
         f.resize(kLegacyHeaderBytes + 19);
       },
       Outcome::kHeaderTooShort, kDx10HeaderBytes, kLegacyHeaderBytes + 19},
      {"DXGI unknown", [](Bytes& f) { MakeDx10(f, 0); }, Outcome::kUnsupportedFormat},
      {"DXGI depth-stencil", [](Bytes& f) { MakeDx10(f, 45); }, Outcome::kUnsupportedFormat},
      {"DXGI beyond the table", [](Bytes& f) { MakeDx10(f, 0x80000001u); }, Outcome::kUnsupportedFormat},
      {"DXGI data one byte short",
       [](Bytes& f) {
         MakeDx10(f, 28);
         f.pop_back();
       },
       Outcome::kDataTooShort, kDx10HeaderBytes + 64, kDx10HeaderBytes + 63},
  };
}

}  // namespace dds_test
