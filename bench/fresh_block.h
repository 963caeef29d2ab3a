// Blocks straight from the system's virtual memory: zero-filled pages nobody has touched yet, as
// a large surface or global block is, so a run that writes one pays the first touch of every page.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

// nullptr when the system refuses.
uint8_t* AllocateFreshBlock(size_t bytes);
void FreeFreshBlock(uint8_t* block, size_t bytes);

// The same with its whole 2 MiB pages asked to be backed by huge pages before the first touch:
// one fault and one clear per 2 MiB instead of one per 4 KiB. nullptr where there are none to ask.
uint8_t* AllocateFreshHugeBlock(size_t bytes);

// Why AllocateFreshHugeBlock always answers nullptr here; nullptr where huge pages can be asked for.
const char* WhyNoHugePages();

}  // namespace bench
