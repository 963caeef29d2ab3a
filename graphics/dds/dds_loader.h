// Our DDS loader: the image information and the load into a locked surface, from bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/platform.h"

namespace brellin::dds {

// Width and height of the image the loader writes (mip level 0 of the first face, slice or item),
// with its depth, mip levels and Direct3D 9 format code (0 when it has none). kInvalidData for
// data the loader cannot read, including data shorter than the header declares.
graphics::HResult ReadImageInfo(const uint8_t* data, size_t size, graphics::ImageFileInfo* info);

// The same from a file's first headSize bytes (at least the first 148, or the whole file) and
// its size.
graphics::HResult ReadImageInfo(const uint8_t* head, size_t headSize, uint64_t fileSize,
                                graphics::ImageFileInfo* info);

// Decodes the image into the whole surface, which must have the image's size and format 20, 21
// or 22. The surface is locked only once everything has been checked, so a refused file leaves
// it untouched.
graphics::HResult LoadIntoSurface(graphics::Surface* surface, const uint8_t* data, size_t size);

// How many of the file's first bytes LoadIntoSurface reads (headers, palette and the image),
// from the file's first headSize bytes and its size. kInvalidData as ReadImageInfo.
graphics::HResult BytesToLoad(const uint8_t* head, size_t headSize, uint64_t fileSize, uint64_t* bytes);

}  // namespace brellin::dds
