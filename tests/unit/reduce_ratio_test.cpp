// The integer ratio and positions against their floating-point definition, computed here with the
// controls of a Windows program's start (53-bit x87 precision, round to nearest), which rounds
// each step as IEEE 754 does: T ÷ n in double then held in single precision, k × ratio exact for
// pixels and rounded to single precision for rows.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "decode/reduce_ratio.h"
#include "tests/support/float_controls_cases.h"

namespace {

using brellin::ExactPosition;
using brellin::MakeReduceRatio;
using brellin::ReduceRatio;
using brellin::SinglePrecisionPosition;

struct Reference {
  float ratio;
  int32_t Pixel(int32_t k) const {
    volatile double product = static_cast<double>(k) * static_cast<double>(ratio);
    return static_cast<int32_t>(product);
  }
  int32_t Row(int32_t k) const {
    volatile double product = static_cast<double>(k) * static_cast<double>(ratio);
    volatile float rounded = static_cast<float>(product);
    return static_cast<int32_t>(rounded);
  }
};

Reference ReferenceRatio(int32_t t, int32_t n) {
  volatile double quotient = static_cast<double>(t) / static_cast<double>(n);
  volatile float ratio = static_cast<float>(quotient);
  return Reference{ratio};
}

// The integer ratio as the single-precision value it stands for, bit for bit.
uint32_t FloatBits(ReduceRatio ratio) { return (150 - ratio.shift) << 23 | (ratio.significand & 0x7FFFFF); }
uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

class ReduceRatioTest : public testing::Test {
 protected:
  void SetUp() override { brellin::dds::WriteFloatControls(brellin::testing_support::kWindowsDefault); }

 private:
  brellin::dds::KeepFloatControls keep_;
};

TEST_F(ReduceRatioTest, RatioIsTheSinglePrecisionQuotientForEveryPairUpTo2048AndLongAxes) {
  auto check = [](int32_t t, int32_t n) {
    const ReduceRatio ratio = MakeReduceRatio(t, n);
    ASSERT_GE(ratio.significand, 1u << 23);
    ASSERT_LT(ratio.significand, 1u << 24);
    ASSERT_EQ(FloatBits(ratio), FloatBits(ReferenceRatio(t, n).ratio)) << t << " / " << n;
  };
  for (int32_t n = 2; n <= 2048; ++n) {
    for (int32_t t = 1; t < n; ++t) check(t, n);
  }
  for (int32_t n : {5921, 16383, 16384, 65537, 1 << 26, (1 << 27) - 1, 2147483647}) {
    for (int32_t t = 1; t < n && t < 4096; ++t) check(t, n);
    for (int32_t t = n - 1; t > 4096 && t > n - 4096; --t) check(t, n);
  }
}

TEST_F(ReduceRatioTest, PositionsOfEveryItemMatchTheirDefinition) {
  auto check = [](int32_t t, int32_t n) {
    const ReduceRatio ratio = MakeReduceRatio(t, n);
    const Reference reference = ReferenceRatio(t, n);
    for (int32_t k = 0; k < n; ++k) {
      ASSERT_EQ(ExactPosition(k, ratio), reference.Pixel(k)) << "pixel " << k << ", " << n << " to " << t;
      ASSERT_EQ(SinglePrecisionPosition(k, ratio), reference.Row(k)) << "row " << k << ", " << n << " to " << t;
    }
  };
  for (int32_t n = 2; n <= 200; ++n) {
    for (int32_t t = 1; t < n; ++t) check(t, n);
  }
  // Long axes reduced by a little, where the ratio's rounding moves positions (5921 to 5920
  // leaves the last pixel at 5918), and the largest image side.
  for (auto [n, t] : {std::pair{5921, 5920}, {16384, 16383}, {16384, 11469}, {16383, 3}, {12345, 6789}}) check(t, n);
}

}  // namespace
