// Writes a block-compressed image into a locked surface: each 4x4 block is decoded into a tile
// and the tile copied into the surface's rows, clipped at the right and bottom edges.
#pragma once

#include <cstdint>

#include "graphics/dds/dds_image.h"
#include "graphics/platform.h"

namespace brellin::dds {

// data holds at least description.layout.endOffset bytes; the surface is width x height with
// bytesPerPixel 3 or 4.
void WriteBlockImage(const ImageDescription& description, const uint8_t* data, const graphics::LockedRect& locked,
                     int bytesPerPixel);

}  // namespace brellin::dds
