/*
 * Maps anonymous private memory, which the kernel fills with zeros page by page on first touch.
 */
#include <sys/mman.h>

#include "bench/fresh_block.h"

namespace bench {

uint8_t* AllocateFreshBlock(size_t bytes) {
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return block == MAP_FAILED ? nullptr : static_cast<uint8_t*>(block);
}

void FreeFreshBlock(uint8_t* block, size_t bytes) {
  if (block != nullptr) munmap(block, bytes);
}

uint8_t* AllocateFreshHugeBlock(size_t bytes) {
  uint8_t* block = AllocateFreshBlock(bytes);
  if (block == nullptr) return nullptr;
  constexpr uintptr_t kHuge = uintptr_t{2} << 20;
  // Rounds the start up and the end down to 2 MiB: 5 MiB at 0x300000 gives 0x400000 to 0x800000. A
  // block without a whole huge page inside is left as it is.
  const uintptr_t first = (reinterpret_cast<uintptr_t>(block) + kHuge - 1) & ~(kHuge - 1);
  const uintptr_t last = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kHuge - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  return block;
}

const char* WhyNoHugePages() { return nullptr; }

}  // namespace bench
