// The reducing ratio T ÷ n of one axis and the positions it gives, in integer arithmetic. The
// ratio is defined in single precision and the positions by products taken exactly or rounded to
// single precision; doing that with the FPU would let the caller's precision control (Direct3D 9
// leaves a thread at 24 bits), rounding mode or flush-to-zero move a pixel. Here the ratio is the
// exact binary fraction significand / 2^shift that the single-precision value holds.
#pragma once

#include <cstdint>

namespace brellin {

struct ReduceRatio {
  uint32_t significand;  // 2^23 ≤ significand < 2^24, as in a normal single-precision value
  uint32_t shift;        // the value is significand / 2^shift
};

// T ÷ n for 0 < T < n: divided as in double precision, then rounded to the nearest single
// precision value (ties to even both times).
ReduceRatio MakeReduceRatio(int32_t targetLength, int32_t sourceLength);

// k × ratio taken exactly, truncated toward zero (k ≥ 0).
inline int32_t ExactPosition(int32_t k, ReduceRatio ratio) {
  return static_cast<int32_t>((static_cast<uint64_t>(k) * ratio.significand) >> ratio.shift);
}

// k × ratio rounded to the nearest single-precision value (ties to even), truncated toward zero.
int32_t SinglePrecisionPosition(int32_t k, ReduceRatio ratio);

}  // namespace brellin
