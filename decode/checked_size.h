// Block sizes computed in 64 bits and capped, so no request can wrap a 32-bit size or ask the
// allocator for more than a 32-bit host can spare.
#pragma once

#include <cstdint>

#include "graphics/limits.h"

namespace brellin {

// a × b when both are non-negative and the product stays within limit; false otherwise.
// Inputs are at most 32 bits wide, so a single 64-bit product cannot wrap.
constexpr bool CheckedProduct(int64_t a, int64_t b, uint64_t limit, uint64_t* product) {
  if (a < 0 || b < 0 || a > int64_t{UINT32_MAX} || b > int64_t{UINT32_MAX}) return false;
  const uint64_t result = static_cast<uint64_t>(a) * static_cast<uint64_t>(b);
  if (result > limit) return false;
  *product = result;
  return true;
}

// Bytes of one DIB row: w pixels of B bytes, rounded up to a multiple of 4.
constexpr uint64_t PaddedRowBytes(uint64_t pixelBytes) { return (pixelBytes + 3) & ~uint64_t{3}; }

}  // namespace brellin
