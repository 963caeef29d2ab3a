// The calling thread's floating-point controls: the x87 control word (precision, rounding,
// exception masks) and, where the CPU has SSE, MXCSR (rounding, flush-to-zero,
// denormals-are-zero, exception masks and flags). They belong to the host's thread: Direct3D 9
// sets a thread to single precision when it makes a device, so every call into it is wrapped in
// KeepFloatControls, and the plug-in's own results use no floating point at all.
#pragma once

#include <cstdint>

namespace brellin::dds {

struct FloatControls {
  uint16_t x87;
  uint32_t mxcsr;  // 0 where the CPU has no SSE

  bool operator==(const FloatControls& other) const { return x87 == other.x87 && mxcsr == other.mxcsr; }
  bool operator!=(const FloatControls& other) const { return !(*this == other); }
};

FloatControls ReadFloatControls();
void WriteFloatControls(const FloatControls& controls);

// Puts back, when it goes out of scope, the controls that were in force when it was made.
class KeepFloatControls {
 public:
  KeepFloatControls() : saved_(ReadFloatControls()) {}
  ~KeepFloatControls() { WriteFloatControls(saved_); }
  KeepFloatControls(const KeepFloatControls&) = delete;
  KeepFloatControls& operator=(const KeepFloatControls&) = delete;

 private:
  FloatControls saved_;
};

}  // namespace brellin::dds
