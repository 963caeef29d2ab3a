// Little-endian loads assembled from bytes: the input is never cast to wider types, so any
// alignment and either host byte order read the same value.
#pragma once

#include <cstdint>

namespace brellin::dds {

inline uint32_t LoadLe16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }

inline uint32_t LoadLe24(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }

inline uint32_t LoadLe32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace brellin::dds
