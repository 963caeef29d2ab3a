#include "base/cpu_features.h"

namespace brellin::dds {
namespace {

BlockSimd DetectBlockSimd() {
#if defined(__i386__) || defined(__x86_64__)
  __builtin_cpu_init();  // may run before libgcc's own constructor
  return {__builtin_cpu_supports("sse2") != 0, __builtin_cpu_supports("ssse3") != 0};
#else
  return {false, false};
#endif
}

}  // namespace

BlockSimd blockSimd = DetectBlockSimd();

void ForceScalarBlockDecodersForTesting(bool scalar) { blockSimd = scalar ? BlockSimd{false, false} : DetectBlockSimd(); }

}  // namespace brellin::dds
