#include "qt/read_plan.h"

#include <algorithm>

#include "dds/limits.h"
#include "thumbnail/thumbnail_size.h"

namespace brellin::qt {

namespace {

uint32_t LevelSide(uint32_t side, uint32_t level) { return std::max(side >> level, 1u); }

// A picture of width × height RGBA pixels within the codec's limits and the caller's.
dds::Status CheckPicture(uint32_t width, uint32_t height, uint64_t allocationLimit) {
  if (width > dds::kMaxImageSide || height > dds::kMaxImageSide) {
    return dds::Fail(dds::Outcome::kOverLimits, dds::kMaxImageSide, std::max(width, height));
  }
  const uint64_t bytes = uint64_t{width} * height * 4;
  const uint64_t limit = MostBytesHeld(allocationLimit);
  if (bytes > limit) return dds::Fail(dds::Outcome::kOverLimits, limit, bytes);
  return dds::kOk;
}

}  // namespace

uint64_t MostBytesHeld(uint64_t allocationLimit) {
  return allocationLimit == 0 ? dds::kMaxDecodedBytes : std::min(allocationLimit, dds::kMaxDecodedBytes);
}

uint32_t ImageCount(const dds::TextureInfo& info) {
  const uint64_t count = uint64_t{info.arraySize} * info.faces * info.depth;
  return static_cast<uint32_t>(std::min<uint64_t>(count, INT32_MAX));  // Qt counts images in an int
}

dds::Status PlanRead(const dds::TextureInfo& info, uint32_t imageNumber, uint32_t scaledWidth, uint32_t scaledHeight,
                     uint64_t allocationLimit, ReadPlan* plan) {
  const uint32_t count = ImageCount(info);
  if (imageNumber >= count) return dds::Fail(dds::Outcome::kNoSuchSubresource, imageNumber, count);
  const bool scaled = scaledWidth != 0 || scaledHeight != 0;
  if (scaled && (scaledWidth == 0 || scaledHeight == 0)) return dds::Fail(dds::Outcome::kZeroSize);
  uint32_t level = 0;
  if (scaled) {
    // The smallest level at least as wide as asked and the smallest at least as high: the larger
    // of the two covers both sides.
    level = std::min(thumbnail::ThumbnailSourceLevel(info.width, 1, info.mipLevels, scaledWidth),
                     thumbnail::ThumbnailSourceLevel(1, info.height, info.mipLevels, scaledHeight));
  }
  ReadPlan made{};
  made.which.mip = level;
  made.which.image = imageNumber / info.depth;
  // A volume's slice s of level 0 lies within slice s >> level of a smaller level.
  made.which.slice = std::min((imageNumber % info.depth) >> level, LevelSide(info.depth, level) - 1);
  made.levelWidth = LevelSide(info.width, level);
  made.levelHeight = LevelSide(info.height, level);
  made.width = scaled ? scaledWidth : made.levelWidth;
  made.height = scaled ? scaledHeight : made.levelHeight;
  dds::Status status = CheckPicture(made.levelWidth, made.levelHeight, allocationLimit);
  if (status.ok()) status = CheckPicture(made.width, made.height, allocationLimit);
  if (status.ok()) *plan = made;
  return status;
}

}  // namespace brellin::qt
