#pragma once

#include <cstdint>

namespace testing_support {

struct ProbedCall {
  int32_t result;
  int32_t bytesPopped;  // by the callee; a stdcall function pops all of its arguments
};

// Pushes the arguments as a __stdcall caller does (last first), calls, and measures how far the
// stack pointer moved back. Works on 32-bit x86 only.
inline ProbedCall CallAndProbeStack(const void* function, const uint32_t* arguments, int32_t count) {
  int32_t result;
  int32_t remaining;
  int32_t counter = count;
  asm volatile(
      "movl %%esp, %%edi\n\t"
      "1:\n\t"
      "testl %%ecx, %%ecx\n\t"
      "jz 2f\n\t"
      "pushl -4(%%ebx,%%ecx,4)\n\t"
      "decl %%ecx\n\t"
      "jmp 1b\n\t"
      "2:\n\t"
      "call *%%esi\n\t"
      "movl %%edi, %%edx\n\t"
      "subl %%esp, %%edx\n\t"
      "movl %%edi, %%esp\n\t"
      : "=a"(result), "=d"(remaining), "+c"(counter)
      : "S"(function), "b"(arguments)
      : "edi", "memory", "cc");
  return {result, count * 4 - remaining};
}

}  // namespace testing_support
