// With BRELLIN_HOSTILE_FLOAT_CONTROLS set, every test starts with the calling thread's
// floating-point controls at 24-bit x87 precision rounding toward zero and SSE flush-to-zero,
// denormals-are-zero, rounding down, and must end with them exactly so: the suites' expected bytes
// then show that no result depends on them, and the end check that nothing of ours changes them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/float_controls_cases.h"

namespace {

using brellin::dds::FloatControls;
using brellin::dds::ReadFloatControls;
using brellin::dds::WriteFloatControls;
using brellin::testing_support::kHostile;

// MXCSR's exception flags are left out: the block decoders' own tests call SSE arithmetic directly,
// which may raise the inexact flag; the module's entry points keep the flags too (module tests).
constexpr uint32_t kMxcsrFlags = 0x3F;
bool SameControls(const FloatControls& a, const FloatControls& b) {
  return a.x87 == b.x87 && (a.mxcsr & ~kMxcsrFlags) == (b.mxcsr & ~kMxcsrFlags);
}

class HostileFloatControls : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override { WriteFloatControls(kHostile); }
  void OnTestEnd(const testing::TestInfo& test) override {
    const FloatControls now = ReadFloatControls();
    if (!SameControls(now, kHostile)) {
      std::fprintf(stderr, "%s.%s changed the float controls to x87 %#06x, MXCSR %#06x\n", test.test_suite_name(),
                   test.name(), now.x87, now.mxcsr);
      changed_ = true;
    }
    WriteFloatControls(kHostile);
  }
  void OnTestProgramEnd(const testing::UnitTest&) override {
    if (changed_) {
      std::fprintf(stderr, "FAILED: tests above left the float controls changed\n");
      std::fflush(nullptr);
      std::_Exit(1);
    }
  }

 private:
  bool changed_ = false;
};

const bool kRegistered = [] {
  if (std::getenv("BRELLIN_HOSTILE_FLOAT_CONTROLS") != nullptr) {
    testing::UnitTest::GetInstance()->listeners().Append(new HostileFloatControls);
  }
  return true;
}();

}  // namespace
