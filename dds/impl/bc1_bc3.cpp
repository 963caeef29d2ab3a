// BC1 (DXT1), BC2 (DXT2/DXT3) and BC3 (DXT4/DXT5) blocks. The arithmetic follows the decoders
// that agree bit for bit on these formats (wine's d3dx9_39, Pillow, ImageMagick, nvdecompress):
// 5:6:5 endpoints widened to 8 bits by bit replication, then truncating (2a + b) / 3 and
// (a + b) / 2 per channel.
#include "dds/impl/alpha_block.h"
#include "dds/impl/bc3_bc5_ssse3.h"
#include "dds/impl/block_decoders.h"
#include "base/cpu_features.h"
#include "dds/impl/pixel_store.h"

namespace brellin::dds {
namespace {

// The four packed colours of the 8-byte colour half, with alpha kOpaque (255 for BC1, 0 for
// BC2/BC3, which add their own alpha). kThreeColourAllowed is false for BC2/BC3, whose colour
// half is always in 4-colour mode. Both layouts are computed and one is picked without a branch:
// the mode of random-looking data is unpredictable.
template <bool kThreeColourAllowed, uint32_t kOpaque>
void BuildColourPalette(const uint8_t* block, uint32_t palette[4]) {
  const uint32_t c0 = uint32_t(block[0]) | uint32_t(block[1]) << 8;
  const uint32_t c1 = uint32_t(block[2]) | uint32_t(block[3]) << 8;
  const uint32_t r0 = (c0 >> 8 & 0xF8) | c0 >> 13, g0 = (c0 >> 3 & 0xFC) | (c0 >> 9 & 3);
  const uint32_t b0 = (c0 << 3 & 0xF8) | (c0 >> 2 & 7);
  const uint32_t r1 = (c1 >> 8 & 0xF8) | c1 >> 13, g1 = (c1 >> 3 & 0xFC) | (c1 >> 9 & 3);
  const uint32_t b1 = (c1 << 3 & 0xF8) | (c1 >> 2 & 7);
  palette[0] = PackBgra(r0, g0, b0, kOpaque);
  palette[1] = PackBgra(r1, g1, b1, kOpaque);
  const uint32_t third = PackBgra(DivideBy3(2 * r0 + r1), DivideBy3(2 * g0 + g1), DivideBy3(2 * b0 + b1), kOpaque);
  const uint32_t twoThirds = PackBgra(DivideBy3(r0 + 2 * r1), DivideBy3(g0 + 2 * g1), DivideBy3(b0 + 2 * b1), kOpaque);
  if (!kThreeColourAllowed) {
    palette[2] = third;
    palette[3] = twoThirds;
    return;
  }
  const uint32_t half = PackBgra((r0 + r1) >> 1, (g0 + g1) >> 1, (b0 + b1) >> 1, kOpaque);
  const uint32_t four = 0u - uint32_t(c0 > c1);
  palette[2] = (third & four) | (half & ~four);
  palette[3] = twoThirds & four;  // else transparent black
}

// Each row of texels has its four 2-bit colour indices in one byte.
void WriteColourRows(const uint8_t* indexBytes, const uint32_t palette[4], uint8_t* tile) {
  for (int row = 0; row < 4; ++row) {
    const uint32_t bits = indexBytes[row];
    uint8_t* out = tile + 16 * row;
    StorePixel(out, palette[bits & 3]);
    StorePixel(out + 4, palette[bits >> 2 & 3]);
    StorePixel(out + 8, palette[bits >> 4 & 3]);
    StorePixel(out + 12, palette[bits >> 6]);
  }
}

}  // namespace

void DecodeBc1Block(const uint8_t* block, uint8_t* tile) {
  uint32_t palette[4];
  BuildColourPalette<true, 255>(block, palette);
  WriteColourRows(block + 4, palette, tile);
}

void DecodeBc2Block(const uint8_t* block, uint8_t* tile) {
  uint32_t palette[4];
  BuildColourPalette<false, 0>(block + 8, palette);
  for (int row = 0; row < 4; ++row) {
    const uint32_t bits = block[12 + row];
    const uint32_t alpha = uint32_t(block[2 * row]) | uint32_t(block[2 * row + 1]) << 8;
    uint8_t* out = tile + 16 * row;
    // A 4-bit alpha a widens to a * 17: the nibble in both halves of the byte.
    StorePixel(out, palette[bits & 3] | (alpha & 0xF) * 0x11000000u);
    StorePixel(out + 4, palette[bits >> 2 & 3] | (alpha >> 4 & 0xF) * 0x11000000u);
    StorePixel(out + 8, palette[bits >> 4 & 3] | (alpha >> 8 & 0xF) * 0x11000000u);
    StorePixel(out + 12, palette[bits >> 6] | (alpha >> 12) * 0x11000000u);
  }
}

void DecodeBc3Block(const uint8_t* block, uint8_t* tile) {
  uint32_t palette[4], alpha[8];
  BuildColourPalette<false, 0>(block + 8, palette);
  if (blockSimd.ssse3) return WriteColourAlphaRowsSsse3(block, block + 12, palette, tile);
  BuildUnsignedAlphaPalette(block[0], block[1], 24, alpha);
  // 3-bit alpha indices: rows 0-1 in the low 24 bits, rows 2-3 in the high 24 bits.
  const uint32_t halves[2] = {AlphaIndicesLow(block), AlphaIndicesHigh(block)};
  for (int row = 0; row < 4; ++row) {
    const uint32_t bits = block[12 + row];
    const uint32_t a = halves[row >> 1] >> (12 * (row & 1));
    uint8_t* out = tile + 16 * row;
    StorePixel(out, palette[bits & 3] | alpha[a & 7]);
    StorePixel(out + 4, palette[bits >> 2 & 3] | alpha[a >> 3 & 7]);
    StorePixel(out + 8, palette[bits >> 4 & 3] | alpha[a >> 6 & 7]);
    StorePixel(out + 12, palette[bits >> 6] | alpha[a >> 9 & 7]);
  }
}

}  // namespace brellin::dds
