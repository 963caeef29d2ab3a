// Sizes the plug-in accepts. A 32-bit host has about 2 GiB of address space, shared with the
// viewer itself, its other images and its heap fragmentation; one image must leave room for the
// rest. 16384 x 16384 at 4 bytes is exactly the surface cap, so every image of up to 16384 on
// each side can be opened where the memory is there.
#pragma once

#include <cstdint>

namespace brellin {

constexpr uint32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxSurfaceBytes = uint64_t{1} << 30;    // 1 GiB
constexpr uint64_t kMaxHostBlockBytes = uint64_t{1} << 30;  // a DIB block or a line buffer

}  // namespace brellin
