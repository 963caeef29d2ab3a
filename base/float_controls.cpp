#include "base/float_controls.h"

namespace brellin::dds {

namespace {

#if defined(__i386__) || defined(__x86_64__)
bool CpuHasSse() {
#if defined(__x86_64__)
  return true;
#else
  __builtin_cpu_init();  // may run before libgcc's own constructor
  return __builtin_cpu_supports("sse") != 0;
#endif
}
bool HasSse() {
  static const bool hasSse = CpuHasSse();
  return hasSse;
}
#endif

}  // namespace

FloatControls ReadFloatControls() {
  FloatControls controls{0, 0};
#if defined(__i386__) || defined(__x86_64__)
  __asm__ volatile("fnstcw %0" : "=m"(controls.x87));
  if (HasSse()) __asm__ volatile("stmxcsr %0" : "=m"(controls.mxcsr));
#endif
  return controls;
}

void WriteFloatControls(const FloatControls& controls) {
#if defined(__i386__) || defined(__x86_64__)
  __asm__ volatile("fldcw %0" : : "m"(controls.x87));
  if (HasSse()) __asm__ volatile("ldmxcsr %0" : : "m"(controls.mxcsr));
#else
  static_cast<void>(controls);
#endif
}

}  // namespace brellin::dds
