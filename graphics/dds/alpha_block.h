// The 8-byte interpolated single-channel block shared by BC3 alpha, BC4 and BC5:
// two 8-bit endpoints, then sixteen 3-bit indices.
#ifndef BRELLIN_GRAPHICS_DDS_ALPHA_BLOCK_H
#define BRELLIN_GRAPHICS_DDS_ALPHA_BLOCK_H

#include <cstdint>

namespace brellin {
namespace dds {

// Palette of an unsigned block. a0 > a1: 8 values, ((7 - i) * a0 + i * a1) / 7 for i = 1..6;
// otherwise 6 values ((5 - i) * a0 + i * a1) / 5 for i = 1..4, then 0 and 255. The division
// truncates, as every peer decoder of DXT5 does.
inline void BuildUnsignedAlphaPalette(uint32_t a0, uint32_t a1, uint8_t palette[8]) {
  palette[0] = uint8_t(a0);
  palette[1] = uint8_t(a1);
  if (a0 > a1) {
    for (uint32_t i = 1; i <= 6; ++i) palette[i + 1] = uint8_t(((7 - i) * a0 + i * a1) / 7);
  } else {
    for (uint32_t i = 1; i <= 4; ++i) palette[i + 1] = uint8_t(((5 - i) * a0 + i * a1) / 5);
    palette[6] = 0;
    palette[7] = 255;
  }
}

// The 3-bit indices of texels 0..7 (low half) or 8..15 (high half) of an 8-byte block.
inline uint32_t AlphaIndicesLow(const uint8_t* block) {
  return uint32_t(block[2]) | uint32_t(block[3]) << 8 | uint32_t(block[4]) << 16;
}
inline uint32_t AlphaIndicesHigh(const uint8_t* block) {
  return uint32_t(block[5]) | uint32_t(block[6]) << 8 | uint32_t(block[7]) << 16;
}

// Writes the 16 palette values selected by the block's indices to channel byte `channel` of
// each 4-byte pixel of tile.
inline void WriteAlphaChannel(const uint8_t* block, const uint8_t palette[8], uint8_t* tile,
                              int channel) {
  uint32_t low = AlphaIndicesLow(block);
  uint32_t high = AlphaIndicesHigh(block);
  for (int i = 0; i < 8; ++i) {
    tile[4 * i + channel] = palette[low & 7];
    tile[4 * (i + 8) + channel] = palette[high & 7];
    low >>= 3;
    high >>= 3;
  }
}

}  // namespace dds
}  // namespace brellin

#endif  // BRELLIN_GRAPHICS_DDS_ALPHA_BLOCK_H
