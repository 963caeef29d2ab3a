// Reduction of a picture by a box filter: every output pixel the area-weighted mean of the source
// pixels it covers. Nearest neighbour would alias the fine detail of textures. Colours are
// weighted by their alpha, so transparent texels lend no colour to their neighbours.
#pragma once

#include <cstdint>

#include "thumbnail/picture.h"

namespace brellin::thumbnail {

// width and height at most the source's; both at least 1.
Picture ShrinkBox(const Picture& source, uint32_t width, uint32_t height);

// The picture fitted inside size × size (FitInside), shrunk by the box filter when it is larger.
Picture ShrinkToFit(Picture picture, uint32_t size);

}  // namespace brellin::thumbnail
