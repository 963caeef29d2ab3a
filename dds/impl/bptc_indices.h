// Index fields of BC6H and BC7 blocks: 16 texel indices of equal width, except that each subset's
// anchor texel is stored without its top bit (always zero).
#pragma once

#include <cstdint>

namespace brellin::dds {

// Puts the missing zero bit back at bit `top` of an index field: the bits from `top` up move up
// by one, which is the same as adding them to the field. No branches: the anchor texel depends
// on the partition, which random-looking data makes unpredictable.
inline uint32_t InsertZeroBit(uint32_t field, unsigned top) {  // top < 32
  return field + (field & (~0u << top));
}

inline uint64_t InsertZeroBit(uint64_t field, unsigned top) {  // top < 64
  const uint32_t below32 = 0u - uint32_t(top < 32);
  const uint32_t shifted = ~0u << (top & 31);
  const uint32_t maskLow = shifted & below32, maskHigh = shifted | below32;
  const uint64_t high = uint64_t(uint32_t(field >> 32) & maskHigh) << 32;
  return field + (high | (uint32_t(field) & maskLow));
}

}  // namespace brellin::dds

