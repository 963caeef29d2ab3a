// Writes a block-compressed subresource into a pixel sink: each 4x4 block is decoded into a tile
// and the tile copied into the sink's rows, clipped at the right and bottom edges.
#pragma once

#include <cstdint>

#include "dds/impl/dds_format.h"
#include "dds/impl/dds_layout.h"
#include "dds/pixel_sink.h"

namespace brellin::dds {

// pixels holds the level's rowCount rows of rowBytes; the sink is the level's width x height.
void WriteBlockImage(const PixelFormatInfo& format, const LevelLayout& level, const uint8_t* pixels,
                     const PixelSink& sink);

}  // namespace brellin::dds
