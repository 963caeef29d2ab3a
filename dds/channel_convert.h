// Conversions of one stored channel value to the 8 bits the surface holds. All exact integer
// arithmetic, so every compiler and floating-point unit gives the same bytes.
#pragma once

#include <cstdint>

namespace brellin::dds {

// Channels narrower than 8 bits widen by repeating their bits (1 -> 0 or 255, 5 -> v << 3 | v >> 2),
// as the texture library does; v * 255 / max truncated is one off on most values.
inline uint8_t ReplicateBits(uint32_t value, uint32_t bits) {
  uint32_t result = 0;
  int shift = 8 - static_cast<int>(bits);
  for (; shift > 0; shift -= static_cast<int>(bits)) result |= value << shift;
  result |= value >> -shift;
  return static_cast<uint8_t>(result);
}

// Channels wider than 8 bits round to nearest: v * 255 / max, halves up.
inline uint8_t RoundUnorm(uint32_t value, uint32_t bits) {
  const uint64_t max = bits >= 32 ? 0xFFFFFFFFu : (uint64_t{1} << bits) - 1;
  return static_cast<uint8_t>((uint64_t{value} * 510 + max) / (2 * max));
}

inline uint8_t UnormToByte(uint32_t value, uint32_t bits) {
  return bits <= 8 ? ReplicateBits(value, bits) : RoundUnorm(value, bits);
}

inline uint8_t Unorm16ToByte(uint32_t value) { return static_cast<uint8_t>((value + 128) / 257); }

// Signed data maps -1..1 to 0..255: the most negative code is -1 like the one above it, then
// round((v + max) * 255 / (2 * max)), halves up, so 0 -> 128.
inline uint8_t Snorm8ToByte(uint32_t stored) {
  int32_t v = static_cast<int32_t>(stored & 0xFF) - ((stored & 0x80) != 0 ? 256 : 0);
  if (v < -127) v = -127;
  return static_cast<uint8_t>((static_cast<uint32_t>(v + 127) * 510 + 254) / 508);
}

inline uint8_t Snorm16ToByte(uint32_t stored) {
  int32_t v = static_cast<int32_t>(stored & 0xFFFF) - ((stored & 0x8000) != 0 ? 65536 : 0);
  if (v < -32767) v = -32767;
  return static_cast<uint8_t>((static_cast<uint32_t>(v + 32767) * 510 + 65534) / 131068);
}

inline uint8_t Snorm32ToByte(uint32_t stored) {
  int64_t v = static_cast<int64_t>(stored) - ((stored & 0x80000000u) != 0 ? (int64_t{1} << 32) : 0);
  if (v < -2147483647) v = -2147483647;
  return static_cast<uint8_t>((static_cast<uint64_t>(v + 2147483647) * 510 + 4294967294u) / 8589934588u);
}

// Floating point clamps to 0..1 (never wraps; NaN is 0), then round(v * 255), halves up: computed
// from the bits, v * 255 = (1.m * 2^23 * 255) * 2^(e - 150).
constexpr uint8_t FloatBitsToByte(uint32_t bits) {
  if ((bits & 0x80000000u) != 0) return 0;  // negative, -0
  const uint32_t exponent = bits >> 23;
  if (exponent >= 127) return exponent == 255 && (bits & 0x7FFFFF) != 0 ? 0 : 255;  // >= 1, infinity; NaN
  if (exponent < 100) return 0;  // below 2^-27, and denormals: v * 255 < 0.5
  const uint64_t scaled = uint64_t{(bits & 0x7FFFFF) | 0x800000} * 255;
  const uint32_t shift = 150 - exponent;  // 24..50
  return static_cast<uint8_t>((scaled + (uint64_t{1} << (shift - 1))) >> shift);
}

// An IEEE-like float of a 5-bit exponent (bias 15) and mantissaBits of mantissa, with an optional
// sign, as single-precision bits: half floats and the 11- and 10-bit floats of R11G11B10.
constexpr uint32_t SmallFloatToFloatBits(uint32_t sign, uint32_t exponent, uint32_t mantissa, uint32_t mantissaBits) {
  const uint32_t signBit = sign << 31;
  const uint32_t toFloat = 23 - mantissaBits;
  if (exponent == 31) return signBit | 0x7F800000u | mantissa << toFloat;
  if (exponent != 0) return signBit | (exponent + 112) << 23 | mantissa << toFloat;
  if (mantissa == 0) return signBit;
  uint32_t floatExponent = 113;  // a denormal: normalise it
  while ((mantissa & (1u << mantissaBits)) == 0) {
    mantissa <<= 1;
    --floatExponent;
  }
  mantissa &= (1u << mantissaBits) - 1;
  return signBit | floatExponent << 23 | mantissa << toFloat;
}

constexpr uint32_t HalfToFloatBits(uint32_t half) {
  return SmallFloatToFloatBits(half >> 15 & 1, half >> 10 & 0x1F, half & 0x3FF, 10);
}

constexpr uint8_t HalfToByte(uint32_t half) { return FloatBitsToByte(HalfToFloatBits(half)); }

// R9G9B9E5: each colour is mantissa * 2^(exponent - 24), mantissa 0..511.
inline uint8_t SharedExponentToByte(uint32_t mantissa, uint32_t exponent) {
  if (mantissa == 0) return 0;
  if (exponent >= 24) return 255;
  const uint32_t shift = 24 - exponent;
  const uint32_t value = (mantissa * 255 + (1u << (shift - 1))) >> shift;
  return static_cast<uint8_t>(value > 255 ? 255 : value);
}

}  // namespace brellin::dds
