// Which mip level a thumbnail of a given size is made from, and the size it is shrunk to: the
// smallest level that still covers the size, so a large texture with mips decodes only a small
// level, then fitted inside size × size with its aspect kept.
#pragma once

#include <cstdint>

namespace brellin::thumbnail {

struct Extent {
  uint32_t width;
  uint32_t height;
};

// The level to shrink from: the smallest whose longest side is at least size, else level 0.
uint32_t ThumbnailSourceLevel(uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t size);

// The picture fitted inside size × size, sides rounded to the nearest and at least 1. Never
// enlarged: a picture already inside keeps its own size. size at least 1.
Extent FitInside(uint32_t width, uint32_t height, uint32_t size);

}  // namespace brellin::thumbnail
