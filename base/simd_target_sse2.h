// Included first by a file whose every function is compiled for SSE2 and only called when the
// processor has it (cpu_features.h); such a file includes no header with inline functions, whose
// SSE2 copies the linker could pick for the whole program, and ends with simd_target_end.h.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("sse2"))), apply_to = function)
#else
#pragma GCC target("sse2")
#endif
#include <emmintrin.h>
