// What one read of the Qt handler decodes and makes of it, from the file's information alone:
// which subresource, the size handed back, and whether that fits the limits, before any pixel is
// allocated. Nothing of Qt, so it reads as a table of cases.
#pragma once

#include <cstdint>

#include "dds/codec.h"

namespace brellin::qt {

// The file's images as the handler counts them: every array item, every face of a cube map and
// every slice of a volume is one image; mip levels are not counted, they are the same picture
// smaller and are reached by a scaled size.
uint32_t ImageCount(const dds::TextureInfo& info);

struct ReadPlan {
  dds::Subresource which;  // the subresource to decode
  uint32_t levelWidth;     // its size
  uint32_t levelHeight;
  uint32_t width;          // the picture handed back: the level's size, or the scaled size asked
  uint32_t height;
};

// The most one picture or one level's bytes held by a read may take: the codec's cap, or Qt's
// allocationLimit (bytes, 0 for none) when lower.
uint64_t MostBytesHeld(uint64_t allocationLimit);

// imageNumber below ImageCount(info); scaledWidth and scaledHeight 0 when no scaled size is asked,
// else the size the picture must have: the smallest level that covers it is decoded. Every
// picture held on the way is checked against the codec's limits and allocationLimit (bytes, 0 for
// none): kOverLimits with the limit and the bytes asked, kZeroSize for a scaled size of no pixels.
dds::Status PlanRead(const dds::TextureInfo& info, uint32_t imageNumber, uint32_t scaledWidth, uint32_t scaledHeight,
                     uint64_t allocationLimit, ReadPlan* plan);

}  // namespace brellin::qt
