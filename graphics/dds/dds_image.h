// A DDS file's image, described from its first bytes and its total size: the container, the
// pixel format and the layout of the image the loader writes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/dds/dds_format.h"
#include "graphics/dds/dds_header.h"
#include "graphics/dds/dds_layout.h"
#include "graphics/hresult.h"

namespace brellin::dds {

struct ImageDescription {
  Container container;
  PixelFormatInfo format;
  ImageLayout layout;
};

// head holds the file's first headBytes bytes (all of it, or at least kMaxContainerBytes);
// totalBytes is the whole file's size. kInvalidData for anything we cannot read.
graphics::HResult DescribeImage(const uint8_t* head, size_t headBytes, uint64_t totalBytes,
                                ImageDescription* description);

}  // namespace brellin::dds
