// The 8-bit value of every half float, as one table worked out at compile time from HalfToByte:
// the row loader's half-float formats and BC6H's palettes look their values up here.
#pragma once

#include <cstdint>

#include "dds/impl/channel_convert.h"

namespace brellin::dds {

// HalfToByte of every half with the sign bit clear. A negative half gives 0, so a look-up and a
// mask replace the per-value clamping and rounding.
struct HalfByteTable {
  uint8_t values[0x8000];
};

constexpr HalfByteTable MakeHalfByteTable() {
  HalfByteTable table{};
  for (uint32_t h = 0; h < 0x8000; ++h) table.values[h] = HalfToByte(h);
  return table;
}

inline constexpr HalfByteTable kHalfBytes = MakeHalfByteTable();

// HalfToByte(half) for any 16-bit half.
inline uint8_t HalfTableToByte(uint32_t half) {
  const uint32_t keep = (half >> 15) - 1;  // all ones for a positive half, 0 for a negative one
  return static_cast<uint8_t>(kHalfBytes.values[half & 0x7FFF] & keep);
}

}  // namespace brellin::dds
