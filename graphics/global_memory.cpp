#include "graphics/global_memory.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdlib>

#include "graphics/huge_pages.h"
#endif

namespace brellin::graphics {

#if defined(_WIN32)
void* AllocateGlobalBlock(size_t bytes) { return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes); }
void ReleaseGlobalBlock(void* block) { GlobalFree(block); }
#else
// calloc(0) may answer null; a header-only block still has 40 bytes, so only callers asking for
// nothing at all see that. The host frees blocks with free(), so they stay calloc's own; a large
// one is mapped fresh and untouched, so asking for huge pages right away still takes effect.
void* AllocateGlobalBlock(size_t bytes) {
  void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
  AdviseHugePages(block, bytes);
  return block;
}
void ReleaseGlobalBlock(void* block) { std::free(block); }
#endif

}  // namespace brellin::graphics
