#include <windows.h>

#include "bench/fresh_block.h"

namespace bench {

uint8_t* AllocateFreshBlock(size_t bytes) {
  return static_cast<uint8_t*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

void FreeFreshBlock(uint8_t* block, size_t) {
  if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}

// Large pages (MEM_LARGE_PAGES) need the lock-pages privilege, which neither a viewer's user
// nor the heap behind GlobalAlloc has: no block the plug-in writes can be backed by them.
uint8_t* AllocateFreshHugeBlock(size_t) { return nullptr; }

const char* WhyNoHugePages() { return "no huge pages on Windows (large pages need the lock-pages privilege)"; }

}  // namespace bench
