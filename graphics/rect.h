// Whether a rectangle lies within a width x height area: the one check behind every surface lock
// and every decode request.
#pragma once

#include <cstdint>

#include "graphics/platform.h"

namespace brellin::graphics {

// Not reversed, not before the origin, not past the right or bottom edge; an empty rectangle at a
// place inside (or on the far edges) is fine. 64-bit, so any width compares with any right edge.
constexpr bool RectLiesWithin(const Rect& r, uint32_t width, uint32_t height) {
  return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && int64_t{r.right} <= int64_t{width} &&
         int64_t{r.bottom} <= int64_t{height};
}

}  // namespace brellin::graphics
