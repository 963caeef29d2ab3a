/*
 * Stateless integer arithmetic that walks down the mip chain to choose a level and scales a
 * picture's sides.
 */
#include "thumbnail/thumbnail_size.h"

#include <algorithm>

namespace brellin::thumbnail {

uint32_t ThumbnailSourceLevel(uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t size) {
  uint32_t level = 0;
  while (level + 1 < mipLevels) {
    const uint32_t nextLongest = std::max(std::max(width >> (level + 1), 1u), std::max(height >> (level + 1), 1u));
    // An exact match is still taken: 1024 × 512 at size 256 stops at level 2.
    if (nextLongest < size) break;
    ++level;
  }
  return level;
}

Extent FitInside(uint32_t width, uint32_t height, uint32_t size) {
  const uint32_t longest = std::max(width, height);
  if (longest <= size) return {width, height};
  const uint64_t target = size;
  const auto side = [&](uint32_t length) {
    // 64-bit target keeps the product from wrapping; for 1000 × 1 at 256, the short side's 756 /
    // 1000 gives 0, raised to 1.
    return static_cast<uint32_t>(std::max<uint64_t>(1, (length * target + longest / 2) / longest));
  };
  return {side(width), side(height)};
}

}  // namespace brellin::thumbnail
