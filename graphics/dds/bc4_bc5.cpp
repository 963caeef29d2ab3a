// BC4 (ATI1, red) and BC5 (ATI2, red + green) blocks, unsigned and signed (SNORM).
// The formats store no blue (nor green for BC4): those channels are written as 0, alpha 255.
#include "graphics/dds/alpha_block.h"
#include "graphics/dds/block_decoders.h"

namespace brellin {
namespace dds {
namespace {

// Signed blocks hold int8 endpoints. The palette layout is chosen on the stored values
// (r0 > r1: 8 values, else 6 values plus -1 and +1), then -128 is clamped to -127 and the
// interpolated values are the exact fractions ((7 - i) * r0 + i * r1) / 7 or
// ((5 - i) * r0 + i * r1) / 5, as for SNORM data in Direct3D. A value v in -127..127 (so -1..1)
// is mapped to 0..255 as round((v + 127) * 255 / 254), halves rounded up: -127 -> 0, 0 -> 128,
// 127 -> 255.
uint8_t SignedToUnorm8(int32_t numerator, int32_t denominator) {
  const int32_t shifted = numerator + 127 * denominator;  // 0 .. 254 * denominator
  return uint8_t((shifted * 510 + 254 * denominator) / (508 * denominator));
}

void BuildSignedPalette(uint8_t stored0, uint8_t stored1, uint8_t palette[8]) {
  const int32_t raw0 = int32_t(stored0) - (stored0 & 0x80 ? 256 : 0);
  const int32_t raw1 = int32_t(stored1) - (stored1 & 0x80 ? 256 : 0);
  const int32_t r0 = raw0 < -127 ? -127 : raw0;
  const int32_t r1 = raw1 < -127 ? -127 : raw1;
  palette[0] = SignedToUnorm8(r0, 1);
  palette[1] = SignedToUnorm8(r1, 1);
  if (raw0 > raw1) {
    for (int32_t i = 1; i <= 6; ++i) palette[i + 1] = SignedToUnorm8((7 - i) * r0 + i * r1, 7);
  } else {
    for (int32_t i = 1; i <= 4; ++i) palette[i + 1] = SignedToUnorm8((5 - i) * r0 + i * r1, 5);
    palette[6] = 0;
    palette[7] = 255;
  }
}

void BuildPalette(const uint8_t* block, bool isSigned, uint8_t palette[8]) {
  if (isSigned) {
    BuildSignedPalette(block[0], block[1], palette);
  } else {
    BuildUnsignedAlphaPalette(block[0], block[1], palette);
  }
}

}  // namespace

void DecodeBc4Block(const uint8_t* block, bool isSigned, uint8_t* tile) {
  uint8_t red[8];
  BuildPalette(block, isSigned, red);
  uint32_t low = AlphaIndicesLow(block);
  uint32_t high = AlphaIndicesHigh(block);
  for (int i = 0; i < 8; ++i) {
    uint8_t* p = tile + 4 * i;
    uint8_t* q = tile + 4 * (i + 8);
    p[0] = p[1] = q[0] = q[1] = 0;
    p[2] = red[low & 7];
    q[2] = red[high & 7];
    p[3] = q[3] = 255;
    low >>= 3;
    high >>= 3;
  }
}

void DecodeBc5Block(const uint8_t* block, bool isSigned, uint8_t* tile) {
  uint8_t red[8], green[8];
  BuildPalette(block, isSigned, red);
  BuildPalette(block + 8, isSigned, green);
  uint32_t redLow = AlphaIndicesLow(block), redHigh = AlphaIndicesHigh(block);
  uint32_t greenLow = AlphaIndicesLow(block + 8), greenHigh = AlphaIndicesHigh(block + 8);
  for (int i = 0; i < 8; ++i) {
    uint8_t* p = tile + 4 * i;
    uint8_t* q = tile + 4 * (i + 8);
    p[0] = q[0] = 0;
    p[1] = green[greenLow & 7];
    q[1] = green[greenHigh & 7];
    p[2] = red[redLow & 7];
    q[2] = red[redHigh & 7];
    p[3] = q[3] = 255;
    redLow >>= 3;
    redHigh >>= 3;
    greenLow >>= 3;
    greenHigh >>= 3;
  }
}

}  // namespace dds
}  // namespace brellin
