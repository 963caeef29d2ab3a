#include "decode/reduce_ratio.h"

namespace brellin {

namespace {

constexpr uint32_t kSingleBits = 24;  // significant bits of a single-precision value
constexpr uint32_t kDoubleBits = 53;

// value ÷ 2^dropBits rounded to the nearest integer, ties to even. lostBelow: bits below value
// were already dropped and were not all zero, so an exact half is more than half.
uint64_t RoundDroppingBits(uint64_t value, uint32_t dropBits, bool lostBelow) {
  if (dropBits == 0) return value;
  const uint64_t kept = value >> dropBits;
  const uint64_t rest = value & ((uint64_t{1} << dropBits) - 1);
  const uint64_t half = uint64_t{1} << (dropBits - 1);
  const bool up = rest > half || (rest == half && (lostBelow || (kept & 1) != 0));
  return kept + (up ? 1 : 0);
}

uint32_t BitLength(uint64_t value) { return value == 0 ? 0 : 64 - static_cast<uint32_t>(__builtin_clzll(value)); }

}  // namespace

ReduceRatio MakeReduceRatio(int32_t targetLength, int32_t sourceLength) {
  const uint64_t divisor = static_cast<uint64_t>(sourceLength);
  uint64_t remainder = static_cast<uint64_t>(targetLength);
  // The quotient's leading bit has the weight 2^-leading.
  uint32_t leading = 0;
  while (remainder < divisor) {
    remainder <<= 1;
    ++leading;
  }
  // Long division: the double's 53 bits and one bit more; what remains decides ties.
  uint64_t quotient = 0;
  for (uint32_t bit = 0; bit < kDoubleBits + 1; ++bit) {
    quotient <<= 1;
    if (remainder >= divisor) {
      quotient |= 1;
      remainder -= divisor;
    }
    remainder <<= 1;
  }
  const uint64_t asDouble = RoundDroppingBits(quotient, 1, remainder != 0);
  uint64_t significand = RoundDroppingBits(asDouble, kDoubleBits - kSingleBits, false);
  uint32_t shift = leading + kSingleBits - 1;
  if (significand == uint64_t{1} << kSingleBits) {  // rounded up to the next power of two
    significand >>= 1;
    --shift;
  }
  return ReduceRatio{static_cast<uint32_t>(significand), shift};
}

int32_t SinglePrecisionPosition(int32_t k, ReduceRatio ratio) {
  uint64_t product = static_cast<uint64_t>(k) * ratio.significand;
  const uint32_t length = BitLength(product);
  if (length > kSingleBits) {
    const uint32_t dropped = length - kSingleBits;
    product = RoundDroppingBits(product, dropped, false) << dropped;
  }
  return static_cast<int32_t>(product >> ratio.shift);
}

}  // namespace brellin
