// The 8-byte interpolated single-channel block shared by BC3 alpha, BC4 and BC5:
// two 8-bit endpoints, then sixteen 3-bit indices.
#pragma once

#include <cstdint>

namespace brellin::dds {

// Exact quotients over the ranges the interpolations produce (checked for every value up to
// the bound); a multiply and shift instead of the compiler's general 32-bit sequence.
inline uint32_t DivideBy3(uint32_t x) { return (x * 683) >> 11; }   // x <= 765
inline uint32_t DivideBy5(uint32_t x) { return (x * 3277) >> 14; }  // x <= 1275
inline uint32_t DivideBy7(uint32_t x) { return (x * 2341) >> 14; }  // x <= 1785

// Palette of an unsigned block, each value shifted left by `shift` so that it lands in its byte
// of a packed pixel. a0 > a1: 8 values, ((7 - i) * a0 + i * a1) / 7 for i = 1..6; otherwise
// 6 values ((5 - i) * a0 + i * a1) / 5 for i = 1..4, then 0 and 255. The division truncates, as
// every peer decoder of DXT5 does.
inline void BuildUnsignedAlphaPalette(uint32_t a0, uint32_t a1, unsigned shift, uint32_t palette[8]) {
  palette[0] = a0 << shift;
  palette[1] = a1 << shift;
  if (a0 > a1) {
    palette[2] = DivideBy7(6 * a0 + a1) << shift;
    palette[3] = DivideBy7(5 * a0 + 2 * a1) << shift;
    palette[4] = DivideBy7(4 * a0 + 3 * a1) << shift;
    palette[5] = DivideBy7(3 * a0 + 4 * a1) << shift;
    palette[6] = DivideBy7(2 * a0 + 5 * a1) << shift;
    palette[7] = DivideBy7(a0 + 6 * a1) << shift;
  } else {
    palette[2] = DivideBy5(4 * a0 + a1) << shift;
    palette[3] = DivideBy5(3 * a0 + 2 * a1) << shift;
    palette[4] = DivideBy5(2 * a0 + 3 * a1) << shift;
    palette[5] = DivideBy5(a0 + 4 * a1) << shift;
    palette[6] = 0;
    palette[7] = 255u << shift;
  }
}

// The 3-bit indices of texels 0..7 (low half) or 8..15 (high half) of an 8-byte block.
inline uint32_t AlphaIndicesLow(const uint8_t* block) {
  return uint32_t(block[2]) | uint32_t(block[3]) << 8 | uint32_t(block[4]) << 16;
}
inline uint32_t AlphaIndicesHigh(const uint8_t* block) {
  return uint32_t(block[5]) | uint32_t(block[6]) << 8 | uint32_t(block[7]) << 16;
}

}  // namespace brellin::dds

