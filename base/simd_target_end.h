// The end of a file begun with simd_target_sse2.h or simd_target_ssse3.h.
#if defined(__clang__)
#pragma clang attribute pop
#endif
