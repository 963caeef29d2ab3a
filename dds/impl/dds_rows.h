// Writes a subresource stored in rows of pixels or pixel pairs (every format but the 4x4 block
// ones) straight into a pixel sink, one row at a time.
#pragma once

#include <cstdint>

#include "dds/impl/dds_format.h"
#include "dds/impl/dds_layout.h"
#include "dds/pixel_sink.h"

namespace brellin::dds {

// pixels holds the level's rowCount rows of rowBytes; palette the file's 256 entries when the
// format has one. The sink is the level's width x height. False, with nothing written, when the
// format is not one of rows.
bool WriteRowImage(const PixelFormatInfo& format, const LevelLayout& level, const uint8_t* pixels,
                   const uint8_t* palette, const PixelSink& sink);

}  // namespace brellin::dds
