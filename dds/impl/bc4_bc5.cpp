// BC4 (ATI1, red) and BC5 (ATI2, red + green) blocks, unsigned and signed (SNORM).
// The formats store no blue (nor green for BC4): those channels are written as 0, alpha 255, or
// for BC4 shown grey, its one channel in all three colours at once.
#include "dds/impl/alpha_block.h"
#include "dds/impl/bc3_bc5_ssse3.h"
#include "dds/impl/block_decoders.h"
#include "base/cpu_features.h"
#include "dds/impl/pixel_store.h"

namespace brellin::dds {
namespace {

// Signed blocks hold int8 endpoints. The palette layout is chosen on the stored values
// (r0 > r1: 8 values, else 6 values plus -1 and +1), then -128 is clamped to -127 and the
// interpolated values are the exact fractions ((7 - i) * r0 + i * r1) / 7 or
// ((5 - i) * r0 + i * r1) / 5, as for SNORM data in Direct3D. A value v in -127..127 (so -1..1)
// is mapped to 0..255 as round((v + 127) * 255 / 254), halves rounded up: -127 -> 0, 0 -> 128,
// 127 -> 255.
template <int32_t kDenominator>
uint32_t SignedToUnorm8(int32_t numerator) {
  const int32_t shifted = numerator + 127 * kDenominator;  // 0 .. 254 * denominator
  return uint32_t((shifted * 510 + 254 * kDenominator) / (508 * kDenominator));
}

void BuildSignedPalette(uint8_t stored0, uint8_t stored1, unsigned shift, uint32_t palette[8]) {
  const int32_t raw0 = int32_t(stored0) - (stored0 & 0x80 ? 256 : 0);
  const int32_t raw1 = int32_t(stored1) - (stored1 & 0x80 ? 256 : 0);
  const int32_t r0 = raw0 < -127 ? -127 : raw0;
  const int32_t r1 = raw1 < -127 ? -127 : raw1;
  palette[0] = SignedToUnorm8<1>(r0) << shift;
  palette[1] = SignedToUnorm8<1>(r1) << shift;
  if (raw0 > raw1) {
    for (int32_t i = 1; i <= 6; ++i) palette[i + 1] = SignedToUnorm8<7>((7 - i) * r0 + i * r1) << shift;
  } else {
    for (int32_t i = 1; i <= 4; ++i) palette[i + 1] = SignedToUnorm8<5>((5 - i) * r0 + i * r1) << shift;
    palette[6] = 0;
    palette[7] = 255u << shift;
  }
}

void BuildPalette(const uint8_t* block, bool isSigned, unsigned shift, uint32_t palette[8]) {
  if (isSigned) {
    BuildSignedPalette(block[0], block[1], shift, palette);
  } else {
    BuildUnsignedAlphaPalette(block[0], block[1], shift, palette);
  }
}

// Writes 8 texels from the 3-bit indices in the low 24 bits of red and green (green's palette
// may be all zero), adding the constant channels.
void WriteHalf(uint32_t red, uint32_t green, const uint32_t* redPalette, const uint32_t* greenPalette, uint8_t* out) {
  for (int i = 0; i < 8; ++i) {
    StorePixel(out + 4 * i, redPalette[red & 7] | greenPalette[green & 7] | 0xFF000000u);
    red >>= 3;
    green >>= 3;
  }
}

}  // namespace

void DecodeBc4Block(const uint8_t* block, bool isSigned, uint8_t* tile) {
  if (!isSigned && blockSimd.ssse3) return WriteUnsignedRedGreenSsse3(block, nullptr, tile);
  uint32_t red[8];
  static const uint32_t kNoGreen[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  BuildPalette(block, isSigned, 16, red);
  WriteHalf(AlphaIndicesLow(block), 0, red, kNoGreen, tile);
  WriteHalf(AlphaIndicesHigh(block), 0, red, kNoGreen, tile + 32);
}

void DecodeBc4GreyBlock(const uint8_t* block, bool isSigned, uint8_t* tile) {
  if (!isSigned && blockSimd.ssse3) return WriteUnsignedGreySsse3(block, tile);
  uint32_t grey[8];
  static const uint32_t kNothing[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  BuildPalette(block, isSigned, 0, grey);
  for (uint32_t& value : grey) value *= 0x010101u;  // blue, green and red bytes alike
  WriteHalf(AlphaIndicesLow(block), 0, grey, kNothing, tile);
  WriteHalf(AlphaIndicesHigh(block), 0, grey, kNothing, tile + 32);
}

void DecodeBc5Block(const uint8_t* block, bool isSigned, uint8_t* tile) {
  if (!isSigned && blockSimd.ssse3) return WriteUnsignedRedGreenSsse3(block, block + 8, tile);
  uint32_t red[8], green[8];
  BuildPalette(block, isSigned, 16, red);
  BuildPalette(block + 8, isSigned, 8, green);
  WriteHalf(AlphaIndicesLow(block), AlphaIndicesLow(block + 8), red, green, tile);
  WriteHalf(AlphaIndicesHigh(block), AlphaIndicesHigh(block + 8), red, green, tile + 32);
}

}  // namespace brellin::dds
