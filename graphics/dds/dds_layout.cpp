#include "graphics/dds/dds_layout.h"

#include "graphics/limits.h"

namespace brellin::dds {

namespace {

// The largest surface the image can go into has 4 bytes a pixel.
constexpr uint64_t kLargestSurfacePixelBytes = 4;

uint32_t MaxMipLevels(uint32_t width, uint32_t height) {
  uint32_t side = width > height ? width : height;
  uint32_t levels = 1;
  while (side > 1) {
    side >>= 1;
    ++levels;
  }
  return levels;
}

bool IsVolume(const Container& container) {
  if (container.hasDx10) return container.dx10.resourceDimension == kDimensionTexture3d;
  return (container.header.caps2 & kCaps2Volume) != 0;
}

}  // namespace

graphics::HResult ComputeLayout(const Container& container, const PixelFormatInfo& format, uint64_t totalBytes,
                                ImageLayout* layout) {
  const Header& header = container.header;
  if (header.width == 0 || header.height == 0 || header.width > kMaxImageSide || header.height > kMaxImageSide) {
    return graphics::kInvalidData;
  }
  if (uint64_t{header.width} * header.height * kLargestSurfacePixelBytes > kMaxSurfaceBytes) {
    return graphics::kInvalidData;
  }
  ImageLayout result;
  result.width = header.width;
  result.height = header.height;
  result.depth = IsVolume(container) && header.depth > 1 ? header.depth : 1;
  const uint32_t maxLevels = MaxMipLevels(header.width, header.height);
  result.mipLevels = header.mipMapCount == 0 ? 1 : header.mipMapCount > maxLevels ? maxLevels : header.mipMapCount;

  // Level 0 of the first face, slice or item comes first whatever follows it, so the count of
  // faces, slices, items and levels does not move it.
  result.paletteOffset = container.headersBytes;
  result.dataOffset = container.headersBytes + (format.hasPalette ? kPaletteBytes : 0);
  const uint64_t unitsAcross = (uint64_t{header.width} + format.unitWidth - 1) / format.unitWidth;
  result.rowBytes = unitsAcross * format.unitBytes;
  result.rowCount = static_cast<uint32_t>((uint64_t{header.height} + format.unitHeight - 1) / format.unitHeight);
  result.endOffset = result.dataOffset + result.rowBytes * result.rowCount;
  if (result.endOffset > totalBytes) return graphics::kInvalidData;
  *layout = result;
  return graphics::kOk;
}

}  // namespace brellin::dds
