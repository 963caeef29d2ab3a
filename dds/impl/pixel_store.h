// Whole-pixel stores of packed BGRA values (blue in the low byte) into byte buffers.
#pragma once

#include <cstdint>
#include <cstring>

namespace brellin::dds {

constexpr uint32_t PackBgra(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return b | g << 8 | r << 16 | a << 24; }

// Writes blue, green, red, alpha. Decoders build palettes of packed pixels and store each
// texel with one write: byte-wise palettes read back as words stall store forwarding.
inline void StorePixel(uint8_t* p, uint32_t bgra) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::memcpy(p, &bgra, 4);
#else
  p[0] = uint8_t(bgra);
  p[1] = uint8_t(bgra >> 8);
  p[2] = uint8_t(bgra >> 16);
  p[3] = uint8_t(bgra >> 24);
#endif
}

}  // namespace brellin::dds

