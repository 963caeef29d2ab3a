// A DDS file's contents, described from its first bytes and its total size: the container, the
// pixel format and the layout of its subresources.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dds/impl/dds_format.h"
#include "dds/dds_header.h"
#include "dds/impl/dds_layout.h"
#include "dds/status.h"

namespace brellin::dds {

struct ImageDescription {
  Container container;
  PixelFormatInfo format;
  ImageLayout layout;
};

// head holds the file's first headBytes bytes (all of it, or at least kMaxContainerBytes);
// totalBytes is the whole file's size.
Status DescribeImage(const uint8_t* head, size_t headBytes, uint64_t totalBytes, ImageDescription* description);

}  // namespace brellin::dds
