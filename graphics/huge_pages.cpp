/*
 * Tells Linux which part of a large block it may back with huge pages; elsewhere it does nothing.
 */
#include "graphics/huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace brellin::graphics {

void AdviseHugePages(void* block, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (block == nullptr || bytes < kHugePageThresholdBytes) return;
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  const uintptr_t start = reinterpret_cast<uintptr_t>(block);
  // An 8 MiB block starting 16 bytes past the 1 MiB mark gives first = 2 MiB and last = 8 MiB, so
  // the partial pages at both ends are left out.
  const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t last = (start + bytes) & ~(kHugePage - 1);
  // A refusal (no transparent huge pages) leaves ordinary pages, which is fine.
  if (last > first) (void)madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

}  // namespace brellin::graphics
