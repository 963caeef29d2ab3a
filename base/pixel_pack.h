// Rows of 4-byte pixels (blue, green, red, and a fourth byte) copied into the sink layouts. The
// one place these stores are written: the row writers, the tile writer and the page's DIB all
// pack through them.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/cpu_features.h"
#include "base/pixel_pack_ssse3.h"

namespace brellin::dds {

namespace pack_detail {

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kLittleEndian = true;
#else
constexpr bool kLittleEndian = false;
#endif

inline uint32_t LoadWord(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

inline void StoreWord(uint8_t* p, uint32_t w) { std::memcpy(p, &w, 4); }

}  // namespace pack_detail

// count pixels to blue, green, red: sixteen at a time with SSSE3 where the processor has it,
// else four at a time as three word stores on a little-endian machine (each load takes a
// pixel's fourth byte too; the shifts keep it out of every store), the rest byte by byte.
inline void PackBgrxRowToBgr(const uint8_t* from, uint8_t* to, uint32_t count) {
  using namespace pack_detail;
  uint32_t x = 0;
  if (blockSimd.ssse3) {
    x = PackBgrxRowToBgrSsse3(from, to, count);
    from += 4 * size_t{x};
    to += 3 * size_t{x};
  }
  if (kLittleEndian) {
    for (; x + 4 <= count; x += 4, from += 16, to += 12) {
      const uint32_t p0 = LoadWord(from), p1 = LoadWord(from + 4), p2 = LoadWord(from + 8), p3 = LoadWord(from + 12);
      StoreWord(to, (p0 & 0xFFFFFF) | p1 << 24);
      StoreWord(to + 4, (p1 >> 8 & 0xFFFF) | p2 << 16);
      StoreWord(to + 8, (p2 >> 16 & 0xFF) | p3 << 8);
    }
  }
  for (; x < count; ++x, from += 4, to += 3) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
  }
}

// count pixels to red, green, blue, byte by byte: GdkPixbuf's pixels without alpha.
inline void PackBgrxRowToRgb(const uint8_t* from, uint8_t* to, uint32_t count) {
  for (uint32_t x = 0; x < count; ++x, from += 4, to += 3) {
    to[0] = from[2];
    to[1] = from[1];
    to[2] = from[0];
  }
}

// count pixels as they are, the fourth byte included.
inline void CopyBgrxRow(const uint8_t* from, uint8_t* to, uint32_t count) {
  std::memcpy(to, from, size_t{count} * 4);
}

// count pixels with the fourth byte written as 255: a stored byte that is not an alpha.
inline void CopyBgrxRowOpaque(const uint8_t* from, uint8_t* to, uint32_t count) {
  std::memcpy(to, from, size_t{count} * 4);
  for (uint32_t x = 0; x < count; ++x) to[4 * x + 3] = 255;
}

// count pixels of blue, green, red, alpha to red, green, blue, alpha (and back: the swap is its
// own inverse), a word a pixel.
inline void SwapRedBlueRow(const uint8_t* from, uint8_t* to, uint32_t count) {
  using namespace pack_detail;
  if (kLittleEndian) {
    for (uint32_t x = 0; x < count; ++x, from += 4, to += 4) {
      const uint32_t p = LoadWord(from);
      StoreWord(to, (p & 0xFF00FF00u) | (p >> 16 & 0xFF) | (p & 0xFF) << 16);
    }
    return;
  }
  for (uint32_t x = 0; x < count; ++x, from += 4, to += 4) {
    const uint8_t first = from[0];
    to[0] = from[2];
    to[1] = from[1];
    to[2] = first;
    to[3] = from[3];
  }
}

}  // namespace brellin::dds
