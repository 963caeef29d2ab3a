#pragma once

#include <cstddef>

namespace brellin::graphics {

// Blocks this large ask for huge pages before their first write: the kernel then maps and clears
// them 2 MiB at a time instead of faulting in every 4 KiB page on its own.
constexpr size_t kHugePageThresholdBytes = size_t{4} << 20;

// Asks for huge pages over the whole 2 MiB pages inside a fresh, untouched block. Only a hint:
// contents are unchanged, and it does nothing where the system has no such request (Windows).
void AdviseHugePages(void* block, size_t bytes);

}  // namespace brellin::graphics
