// Writes an image stored in rows of pixels or pixel pairs (every format but the 4x4 block ones)
// straight into a locked surface, one row at a time, in the surface's format.
#pragma once

#include <cstdint>

#include "graphics/dds/dds_image.h"
#include "graphics/platform.h"

namespace brellin::dds {

// data holds at least description.layout.endOffset bytes; the surface is width x height with
// bytesPerPixel 3 (blue, green, red) or 4 (blue, green, red, then 255 or the alpha).
void WriteRowImage(const ImageDescription& description, const uint8_t* data, const graphics::LockedRect& locked,
                   int bytesPerPixel);

}  // namespace brellin::dds
