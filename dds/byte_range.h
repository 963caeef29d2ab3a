// Byte ranges of a file against what a caller holds of it, in sums that never wrap: the codec's
// offsets saturate at UINT64_MAX rather than wrap, and a range past them is never inside.
#pragma once

#include <cstdint>

namespace brellin::dds {

// Whether [offset, offset + bytes) lies within the first held bytes.
constexpr bool RangeWithin(uint64_t offset, uint64_t bytes, uint64_t held) {
  return offset <= held && bytes <= held - offset;
}

// One past the range's last byte, UINT64_MAX when that is more than 64 bits hold.
constexpr uint64_t RangeEnd(uint64_t offset, uint64_t bytes) {
  return offset > UINT64_MAX - bytes ? UINT64_MAX : offset + bytes;
}

}  // namespace brellin::dds
