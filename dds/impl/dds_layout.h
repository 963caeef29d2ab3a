// Where every subresource of a DDS file lies: images (array items, or cube faces, item by item)
// one after another, each a chain of mip levels, each level all the slices of a volume. Computed
// once, in 64-bit arithmetic that saturates instead of wrapping, from the header alone (the pitch
// and linear-size field is not trusted: a level's size follows from the format and its width).
#pragma once

#include <cstdint>

#include "dds/codec.h"
#include "dds/impl/dds_format.h"
#include "dds/dds_header.h"
#include "dds/status.h"

namespace brellin::dds {

struct ImageLayout {
  uint32_t width;  // of level 0
  uint32_t height;
  uint32_t depth;          // slices of a volume's level 0, else 1
  uint32_t mipLevels;      // as declared, but at most what the size allows, and at least 1
  uint32_t faces;          // images of one array item: the faces a cube map stores, else 1
  uint32_t arraySize;      // array items, at least 1
  uint64_t paletteOffset;  // when the format has a palette
  uint64_t dataOffset;     // the first byte of the first subresource
  uint64_t imageBytes;     // one image's whole mip chain
  uint64_t firstEnd;       // one past the first subresource (level 0, slice 0 of the first image)
  uint64_t endOffset;      // one past the last subresource; saturated at UINT64_MAX
};

// One mip level of one image.
struct LevelLayout {
  uint32_t width;
  uint32_t height;
  uint32_t depth;     // slices
  uint64_t rowBytes;  // one row of units (pixels, pairs or 4x4 blocks)
  uint32_t rowCount;  // rows of units in one slice
  uint64_t sliceBytes;
};

// kZeroSize or kOverLimits for a level 0 of no pixels or above kMaxImageSide a side or
// kMaxDecodedBytes decoded, kDataTooShort when totalBytes do not hold the first subresource.
Status ComputeLayout(const Container& container, const PixelFormatInfo& format, uint64_t totalBytes,
                     ImageLayout* layout);

LevelLayout LevelOf(const ImageLayout& layout, const PixelFormatInfo& format, uint32_t mip);

// The subresource's first byte and its level; kNoSuchSubresource for an index past the counts.
// Saturated offsets mean a subresource no file can hold.
Status PlaceSubresource(const ImageLayout& layout, const PixelFormatInfo& format, const Subresource& index,
                        uint64_t* offset, LevelLayout* level);

}  // namespace brellin::dds
