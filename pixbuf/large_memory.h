// Memory for a large picture or file: in 2 MiB pages where the kernel gives them on request
// (transparent huge pages in "madvise" mode, Debian's default), so the first write of a 64 MiB
// picture takes 32 page faults rather than 16,384. Freed with std::free.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>

namespace brellin::pixbuf {

// bytes at least 1; null when the memory is not there.
inline void* AllocateLarge(size_t bytes) {
  constexpr size_t kHugePage = size_t{2} << 20;
  if (bytes < 2 * kHugePage) return std::malloc(bytes);
  const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* memory = std::aligned_alloc(kHugePage, rounded);
  if (memory != nullptr) madvise(memory, rounded, MADV_HUGEPAGE);  // a hint: refused, the pages stay small
  return memory;
}

}  // namespace brellin::pixbuf
