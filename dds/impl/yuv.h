// YUY2 and UYVY pixels to RGB: BT.601 with limited range (Y 16..235, U and V 16..240), in the
// usual 8-bit integer form:
//   C = Y - 16, D = U - 128, E = V - 128
//   R = clamp((298 C + 409 E + 128) >> 8)
//   G = clamp((298 C - 100 D - 208 E + 128) >> 8)
//   B = clamp((298 C + 516 D + 128) >> 8)
// The texture library has no conversion of its own for these formats (it answers "not
// implemented"), so this standard one is used.
#pragma once

#include <cstdint>

namespace brellin::dds {

namespace yuv_detail {

// (value + 128) >> 8 clamped to 0..255; the offset keeps the shift on a non-negative number.
inline uint8_t ScaleAndClamp(int32_t value) {
  const int32_t shifted = static_cast<int32_t>(static_cast<uint32_t>(value + 128 + (1 << 20)) >> 8) - (1 << 12);
  return static_cast<uint8_t>(shifted < 0 ? 0 : shifted > 255 ? 255 : shifted);
}

}  // namespace yuv_detail

// rgb receives red, green, blue.
inline void YuvToRgb(uint32_t y, uint32_t u, uint32_t v, uint8_t rgb[3]) {
  const int32_t c = static_cast<int32_t>(y) - 16;
  const int32_t d = static_cast<int32_t>(u) - 128;
  const int32_t e = static_cast<int32_t>(v) - 128;
  rgb[0] = yuv_detail::ScaleAndClamp(298 * c + 409 * e);
  rgb[1] = yuv_detail::ScaleAndClamp(298 * c - 100 * d - 208 * e);
  rgb[2] = yuv_detail::ScaleAndClamp(298 * c + 516 * d);
}

}  // namespace brellin::dds
