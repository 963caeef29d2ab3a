// Where the image the loader writes lies in the file: mip level 0 of the first face of a cube
// map, of the first slice of a volume, of the first array item. Computed once, with 64-bit
// arithmetic, from the header and the number of bytes present, before anything is allocated.
#pragma once

#include <cstdint>

#include "graphics/dds/dds_format.h"
#include "graphics/dds/dds_header.h"
#include "graphics/hresult.h"

namespace brellin::dds {

struct ImageLayout {
  uint32_t width;
  uint32_t height;
  uint32_t depth;      // slices of a volume, else 1
  uint32_t mipLevels;  // as declared, but at most what the size allows, and at least 1
  uint64_t paletteOffset;  // when the format has a palette
  uint64_t dataOffset;     // the first byte of the image
  uint64_t rowBytes;       // one row of units (pixels, pairs or 4x4 blocks), from the format and width
  uint32_t rowCount;       // rows of units
  uint64_t endOffset;      // one past the image's last byte: what the loader needs to be present
};

// kInvalidData for a width or height of 0 or above kMaxImageSide, a surface above
// kMaxSurfaceBytes, or fewer than endOffset bytes present. The pitch and linear-size field is
// ignored: the pitch follows from the format and the width, blocks rounded up to whole ones.
graphics::HResult ComputeLayout(const Container& container, const PixelFormatInfo& format, uint64_t totalBytes,
                                ImageLayout* layout);

}  // namespace brellin::dds
