#pragma once

#include <cstddef>

namespace brellin::graphics {

// Fixed, zero-filled memory that the host may release itself: GlobalAlloc/GlobalFree on Windows,
// calloc/free elsewhere.
void* AllocateGlobalBlock(size_t bytes);
void ReleaseGlobalBlock(void* block);

}  // namespace brellin::graphics
