#include "dds/impl/dds_layout.h"

#include "dds/limits.h"

namespace brellin::dds {

namespace {

// The largest sink a subresource goes into has 4 bytes a pixel.
constexpr uint64_t kLargestSinkPixelBytes = 4;

uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }
uint64_t SaturatingMultiply(uint64_t a, uint64_t b) { return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b; }

uint32_t MaxMipLevels(uint32_t largestSide) {
  uint32_t levels = 1;
  for (uint32_t side = largestSide; side > 1; side >>= 1) ++levels;
  return levels;
}

uint32_t Halved(uint32_t side, uint32_t times) {
  const uint32_t halved = times >= 32 ? 0 : side >> times;
  return halved == 0 ? 1 : halved;
}

bool IsVolume(const Container& container) {
  if (container.hasDx10) return container.dx10.resourceDimension == kDimensionTexture3d;
  return (container.header.caps2 & kCaps2Volume) != 0;
}

uint32_t CountBits(uint32_t value) {
  uint32_t count = 0;
  for (; value != 0; value &= value - 1) ++count;
  return count;
}

// Images of one array item: a DX10 cube map has all six faces, a legacy one those its caps name
// (+X, -X, +Y, -Y, +Z, -Z in that order).
uint32_t FacesOf(const Container& container) {
  if (container.hasDx10) return (container.dx10.miscFlag & kMiscTextureCube) != 0 ? 6 : 1;
  const uint32_t caps2 = container.header.caps2;
  if ((caps2 & kCaps2CubeMap) == 0) return 1;
  const uint32_t faces = CountBits(caps2 & kCaps2CubeFaces);
  return faces == 0 ? 1 : faces;
}

}  // namespace

LevelLayout LevelOf(const ImageLayout& layout, const PixelFormatInfo& format, uint32_t mip) {
  LevelLayout level;
  level.width = Halved(layout.width, mip);
  level.height = Halved(layout.height, mip);
  level.depth = Halved(layout.depth, mip);
  const uint64_t unitsAcross = (uint64_t{level.width} + format.unitWidth - 1) / format.unitWidth;
  level.rowBytes = unitsAcross * format.unitBytes;
  level.rowCount = static_cast<uint32_t>((uint64_t{level.height} + format.unitHeight - 1) / format.unitHeight);
  level.sliceBytes = level.rowBytes * level.rowCount;
  return level;
}

Status ComputeLayout(const Container& container, const PixelFormatInfo& format, uint64_t totalBytes,
                     ImageLayout* layout) {
  const Header& header = container.header;
  if (header.width == 0 || header.height == 0) return Fail(Outcome::kZeroSize);
  const uint32_t largestSide = header.width > header.height ? header.width : header.height;
  if (largestSide > kMaxImageSide) return Fail(Outcome::kOverLimits, kMaxImageSide, largestSide);
  const uint64_t decodedBytes = uint64_t{header.width} * header.height * kLargestSinkPixelBytes;
  if (decodedBytes > kMaxDecodedBytes) return Fail(Outcome::kOverLimits, kMaxDecodedBytes, decodedBytes);

  ImageLayout result;
  result.width = header.width;
  result.height = header.height;
  result.depth = IsVolume(container) && header.depth > 1 ? header.depth : 1;
  const uint32_t largest = result.depth > largestSide ? result.depth : largestSide;
  const uint32_t maxLevels = MaxMipLevels(largest);
  result.mipLevels = header.mipMapCount == 0 ? 1 : header.mipMapCount > maxLevels ? maxLevels : header.mipMapCount;
  result.faces = FacesOf(container);
  result.arraySize = container.hasDx10 && container.dx10.arraySize > 1 ? container.dx10.arraySize : 1;

  result.paletteOffset = container.headersBytes;
  result.dataOffset = container.headersBytes + (format.hasPalette ? kPaletteBytes : 0);
  uint64_t chain = 0;
  for (uint32_t mip = 0; mip < result.mipLevels; ++mip) {
    const LevelLayout level = LevelOf(result, format, mip);
    chain = SaturatingAdd(chain, SaturatingMultiply(level.sliceBytes, level.depth));
  }
  result.imageBytes = chain;
  result.firstEnd = result.dataOffset + LevelOf(result, format, 0).sliceBytes;
  const uint64_t images = uint64_t{result.faces} * result.arraySize;
  result.endOffset = SaturatingAdd(result.dataOffset, SaturatingMultiply(chain, images));
  *layout = result;
  if (result.firstEnd > totalBytes) return Fail(Outcome::kDataTooShort, result.firstEnd, totalBytes);
  return Status{};
}

Status PlaceSubresource(const ImageLayout& layout, const PixelFormatInfo& format, const Subresource& index,
                        uint64_t* offset, LevelLayout* level) {
  const uint64_t images = uint64_t{layout.faces} * layout.arraySize;
  if (index.mip >= layout.mipLevels) return Fail(Outcome::kNoSuchSubresource, index.mip, layout.mipLevels);
  if (index.image >= images) return Fail(Outcome::kNoSuchSubresource, index.image, images);
  uint64_t at = SaturatingAdd(layout.dataOffset, SaturatingMultiply(layout.imageBytes, index.image));
  for (uint32_t mip = 0; mip < index.mip; ++mip) {
    const LevelLayout before = LevelOf(layout, format, mip);
    at = SaturatingAdd(at, SaturatingMultiply(before.sliceBytes, before.depth));
  }
  *level = LevelOf(layout, format, index.mip);
  if (index.slice >= level->depth) return Fail(Outcome::kNoSuchSubresource, index.slice, level->depth);
  *offset = SaturatingAdd(at, SaturatingMultiply(level->sliceBytes, index.slice));
  return Status{};
}

}  // namespace brellin::dds
