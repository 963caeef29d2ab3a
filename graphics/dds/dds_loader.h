// Our DDS loader: the image information and the load into a locked surface, from bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/platform.h"

namespace brellin::dds {

// Width and height of the image the loader writes (mip level 0 of the first face, slice or item).
graphics::HResult ReadImageInfo(const uint8_t* data, size_t size, graphics::ImageFileInfo* info);

// Decodes the image into the whole surface, which must have the image's size and format 20, 21
// or 22.
graphics::HResult LoadIntoSurface(graphics::Surface* surface, const uint8_t* data, size_t size);

}  // namespace brellin::dds
