// Stored channel values as the single-precision floats of the RGBA float sink, worked out in
// integers: the bits are correctly rounded and the same under any floating-point controls of the
// calling thread.
#pragma once

#include <cstdint>

namespace brellin::dds {

// The float nearest numerator / denominator (ties to even), as its bits; numerator and denominator
// below 2^40, the denominator not 0. Every quotient the codec forms is a normal float or 0.
constexpr uint32_t RatioToFloatBits(uint64_t numerator, uint64_t denominator) {
  if (numerator == 0) return 0;
  int numeratorBits = 0, denominatorBits = 0;
  for (uint64_t n = numerator; n != 0; n >>= 1) ++numeratorBits;
  for (uint64_t d = denominator; d != 0; d >>= 1) ++denominatorBits;
  // 2^exponent <= numerator / denominator < 2^(exponent + 1), once corrected below.
  int exponent = numeratorBits - denominatorBits;
  uint64_t quotient = 0, remainder = 0, divisor = 0;
  for (;;) {
    const int shift = 23 - exponent;  // the quotient's 24 bits
    const uint64_t n = shift >= 0 ? numerator << shift : numerator;
    divisor = shift >= 0 ? denominator : denominator << -shift;
    quotient = n / divisor;
    remainder = n % divisor;
    if (quotient >= (uint64_t{1} << 23)) break;
    --exponent;
  }
  if (2 * remainder > divisor || (2 * remainder == divisor && (quotient & 1) != 0)) ++quotient;
  if (quotient == (uint64_t{1} << 24)) {
    quotient >>= 1;
    ++exponent;
  }
  return static_cast<uint32_t>(exponent + 127) << 23 | (static_cast<uint32_t>(quotient) & 0x7FFFFF);
}

// An unsigned normalized field of bits bits (1 to 32): value / (2^bits - 1).
constexpr uint32_t UnormToFloatBits(uint32_t value, uint32_t bits) {
  return RatioToFloatBits(value, bits >= 32 ? 0xFFFFFFFFu : (uint64_t{1} << bits) - 1);
}

// A signed normalized value of bits bits, shown as the 8-bit path shows it: -1..1 onto 0..1, the
// most negative code -1 like the one above it.
constexpr uint32_t SnormToFloatBits(uint32_t stored, uint32_t bits) {
  const int64_t max = (int64_t{1} << (bits - 1)) - 1;
  const uint64_t field = bits >= 32 ? stored : stored & ((uint64_t{1} << bits) - 1);
  int64_t v = static_cast<int64_t>(field) - ((field >> (bits - 1) & 1) != 0 ? (int64_t{1} << bits) : 0);
  if (v < -max) v = -max;
  return RatioToFloatBits(static_cast<uint64_t>(v + max), static_cast<uint64_t>(2 * max));
}

// R9G9B9E5: mantissa × 2^(exponent - 24).
constexpr uint32_t SharedExponentToFloatBits(uint32_t mantissa, uint32_t exponent) {
  return exponent >= 24 ? RatioToFloatBits(uint64_t{mantissa} << (exponent - 24), 1)
                        : RatioToFloatBits(mantissa, uint64_t{1} << (24 - exponent));
}

// A straightened colour: colour ÷ alpha correctly rounded, as bits of single floats; 0 where the
// alpha is not above 0 (NaN included) or is infinite, and where the quotient lies below the
// normal floats. An infinite or NaN colour stays as it is.
constexpr uint32_t FloatQuotientBits(uint32_t colour, uint32_t alpha) {
  const uint32_t alphaExponent = alpha >> 23 & 0xFF;
  if ((alpha & 0x80000000u) != 0 || (alpha & 0x7FFFFFFF) == 0 || alphaExponent == 0xFF) return 0;
  const uint32_t sign = colour & 0x80000000u;
  const uint32_t colourExponent = colour >> 23 & 0xFF;
  if (colourExponent == 0xFF) return colour;
  if ((colour & 0x7FFFFFFF) == 0) return sign;
  // Each value is mantissa × 2^(exponent - 150), denormals with exponent 1 and no leading bit.
  const uint32_t colourMantissa = (colour & 0x7FFFFF) | (colourExponent != 0 ? 0x800000u : 0);
  const uint32_t alphaMantissa = (alpha & 0x7FFFFF) | (alphaExponent != 0 ? 0x800000u : 0);
  const int shift = static_cast<int>(colourExponent != 0 ? colourExponent : 1) -
                    static_cast<int>(alphaExponent != 0 ? alphaExponent : 1);
  const uint32_t ratio = RatioToFloatBits(colourMantissa, alphaMantissa);
  const int exponent = static_cast<int>(ratio >> 23) + shift;
  if (exponent >= 0xFF) return sign | 0x7F800000u;
  if (exponent <= 0) return sign;
  return sign | static_cast<uint32_t>(exponent) << 23 | (ratio & 0x7FFFFF);
}

// v / 255 for every byte: the formats whose values are 8-bit (or read as 8 bits) give these.
struct ByteFloatTable {
  uint32_t bits[256];
};

constexpr ByteFloatTable MakeByteFloatTable() {
  ByteFloatTable table{};
  for (uint32_t v = 0; v < 256; ++v) table.bits[v] = RatioToFloatBits(v, 255);
  return table;
}

inline constexpr ByteFloatTable kByteFloats = MakeByteFloatTable();

constexpr uint32_t kOneFloatBits = 0x3F800000u;

}  // namespace brellin::dds
