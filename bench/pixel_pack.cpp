/*
 * Packs 4-byte surface pixels into 3-byte DIB pixels, dropping each fourth byte and writing the
 * rows in reverse order. The plain and the wide packer write the same pixel bytes, and neither
 * touches the padding at the end of a row. The wide one falls back to single pixels for the last
 * one to three of a row.
 */
#include "bench/pixel_pack.h"

#include <cstring>

namespace bench {

// Adding 3 and clearing the two low bits rounds up: width 5 gives 15, then 18, then 16, while
// width 4 stays at 12.
size_t DibRowBytes(uint32_t width) { return (size_t(width) * 3 + 3) & ~size_t(3); }

void PackRowsPlain(const uint8_t* surface, size_t pitch, uint32_t width, uint32_t height, uint8_t* dib) {
  const size_t rowBytes = DibRowBytes(width);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* source = surface + size_t(y) * pitch;
    uint8_t* destination = dib + size_t(height - 1 - y) * rowBytes;
    for (uint32_t x = 0; x < width; ++x) {
      destination[0] = source[0];
      destination[1] = source[1];
      destination[2] = source[2];
      destination += 3;
      source += 4;
    }
  }
}

namespace {

// memcpy allows any address, where a cast pointer would need an aligned one.
inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline void Store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// One row: groups of four pixels (16 source bytes) become three words (12 bytes).
void PackRowWide(const uint8_t* source, uint32_t width, uint8_t* destination) {
  uint32_t x = 0;
  for (; x + 4 <= width; x += 4) {
    const uint32_t p0 = Load32(source);
    const uint32_t p1 = Load32(source + 4);
    const uint32_t p2 = Load32(source + 8);
    const uint32_t p3 = Load32(source + 12);
    // In memory the three words read b0 g0 r0 b1, g1 r1 b2 g2, r2 b3 g3 r3; the masks and shifts
    // push out every x byte.
    Store32(destination, (p0 & 0xFFFFFF) | p1 << 24);
    Store32(destination + 4, (p1 >> 8 & 0xFFFF) | p2 << 16);
    Store32(destination + 8, (p2 >> 16 & 0xFF) | p3 << 8);
    source += 16;
    destination += 12;
  }
  for (; x < width; ++x) {
    destination[0] = source[0];
    destination[1] = source[1];
    destination[2] = source[2];
    destination += 3;
    source += 4;
  }
}

}  // namespace

void PackRowsWide(const uint8_t* surface, size_t pitch, uint32_t width, uint32_t height, uint8_t* dib) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  const size_t rowBytes = DibRowBytes(width);
  for (uint32_t y = 0; y < height; ++y) {
    PackRowWide(surface + size_t(y) * pitch, width, dib + size_t(height - 1 - y) * rowBytes);
  }
#else
  PackRowsPlain(surface, pitch, width, height, dib);
#endif
}

}  // namespace bench
