// Floating-point controls a host's thread may be left in, for tests that check that no result of
// ours depends on them and that ours leave them as they were.
#pragma once

#include <ostream>

#include "base/float_controls.h"

namespace brellin::dds {

inline void PrintTo(const FloatControls& controls, std::ostream* out) {
  *out << std::hex << "x87 " << controls.x87 << ", MXCSR " << controls.mxcsr << std::dec;
}

}  // namespace brellin::dds

namespace brellin::testing_support {

// Masks all x87 exceptions, 64-bit precision, round to nearest; MXCSR's reset value.
inline constexpr dds::FloatControls kLinuxDefault{0x037F, 0x1F80};
// 53-bit precision: what Windows programs start with.
inline constexpr dds::FloatControls kWindowsDefault{0x027F, 0x1F80};
// x87 24-bit precision, round toward zero; SSE flush-to-zero, denormals-are-zero, round down.
inline constexpr dds::FloatControls kHostile{0x0C7F, 0x1F80 | 0x8000 | 0x0040 | 0x2000};

}  // namespace brellin::testing_support
