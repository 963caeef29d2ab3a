// Sizes the plug-in accepts. A 32-bit host has about 2 GiB of address space, shared with the
// viewer itself, its other images and its heap fragmentation; one image must leave room for the
// rest. The image side and the surface are the codec's limits; the host's blocks have their own.
#pragma once

#include <cstdint>

#include "dds/limits.h"

namespace brellin {

using dds::kMaxImageSide;
constexpr uint64_t kMaxSurfaceBytes = dds::kMaxDecodedBytes;  // 1 GiB
constexpr uint64_t kMaxHostBlockBytes = uint64_t{1} << 30;    // a DIB block or a line buffer

}  // namespace brellin
