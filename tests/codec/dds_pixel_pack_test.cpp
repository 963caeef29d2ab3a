// The one pixel packer of the row writers, the tile writer and the page's DIB: every count
// around the four-at-a-time word path, and nothing written past the row.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dds/pixel_pack.h"

namespace {

using Bytes = std::vector<uint8_t>;
using brellin::dds::CopyBgrxRowOpaque;
using brellin::dds::PackBgrxRowToBgr;
using brellin::dds::SwapRedBlueRow;

constexpr uint8_t kUntouched = 0xEE;

// count pixels of distinct bytes: pixel i is 16 i + 1, 16 i + 2, 16 i + 3, 16 i + 4; one more
// follows, which no writer may read into its output.
Bytes Source(uint32_t count) {
  Bytes b;
  for (uint32_t i = 0; i <= count; ++i) {
    for (uint8_t k = 1; k <= 4; ++k) b.push_back(static_cast<uint8_t>(16 * i + k));
  }
  return b;
}

// Each writer's output for count pixels, with room for one more pixel after them.
template <typename Write>
Bytes Written(Write write, uint32_t count, uint32_t outBytes) {
  const Bytes from = Source(count);
  Bytes to((count + 1) * outBytes, kUntouched);
  write(from.data(), to.data(), count);
  return to;
}

TEST(PixelPack, EveryCountAroundTheWordPath) {
  for (uint32_t count = 0; count <= 13; ++count) {
    SCOPED_TRACE(count);
    Bytes bgr((count + 1) * 3, kUntouched), opaque((count + 1) * 4, kUntouched), swapped((count + 1) * 4, kUntouched);
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t b = uint8_t(16 * i + 1), g = uint8_t(16 * i + 2), r = uint8_t(16 * i + 3), a = uint8_t(16 * i + 4);
      const uint8_t bgrPixel[] = {b, g, r}, opaquePixel[] = {b, g, r, 255}, swappedPixel[] = {r, g, b, a};
      std::copy(bgrPixel, bgrPixel + 3, bgr.begin() + 3 * i);
      std::copy(opaquePixel, opaquePixel + 4, opaque.begin() + 4 * i);
      std::copy(swappedPixel, swappedPixel + 4, swapped.begin() + 4 * i);
    }
    EXPECT_EQ(Written(PackBgrxRowToBgr, count, 3), bgr);
    EXPECT_EQ(Written(CopyBgrxRowOpaque, count, 4), opaque);
    EXPECT_EQ(Written(SwapRedBlueRow, count, 4), swapped);
  }
}

}  // namespace
