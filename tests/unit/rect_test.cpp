// The rectangle check shared by the surface locks and the decode requests: its edges, and sides
// and coordinates at the ends of their ranges.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "decode/source_rect.h"
#include "graphics/rect.h"
#include "image/image_handle.h"

namespace {

using brellin::graphics::Rect;
using brellin::graphics::RectLiesWithin;

::testing::Message Describe(const Rect& r, uint32_t width, uint32_t height) {
  return ::testing::Message() << r.left << "," << r.top << "," << r.right << "," << r.bottom << " in " << width
                              << " x " << height;
}

TEST(RectLiesWithin, EdgesAndEmptyRectangles) {
  const struct {
    Rect rect;
    bool within;
  } cases[] = {
      {{0, 0, 5, 4}, true},  {{4, 3, 5, 4}, true},  {{0, 0, 0, 0}, true},  {{5, 4, 5, 4}, true},
      {{5, 0, 5, 4}, true},  {{0, 4, 5, 4}, true},  {{0, 0, 6, 4}, false}, {{0, 0, 5, 5}, false},
      {{6, 4, 6, 4}, false}, {{5, 5, 5, 5}, false}, {{-1, 0, 1, 1}, false}, {{0, -1, 1, 1}, false},
      {{2, 0, 1, 1}, false}, {{0, 2, 1, 1}, false}, {{-1, -1, -1, -1}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(RectLiesWithin(c.rect, 5, 4), c.within) << Describe(c.rect, 5, 4);
  EXPECT_TRUE(RectLiesWithin({0, 0, 0, 0}, 0, 0));
  EXPECT_FALSE(RectLiesWithin({0, 0, 1, 0}, 0, 0));
}

// Sides above INT32_MAX compare as numbers, not as negative 32-bit values.
TEST(RectLiesWithin, SidesAndCoordinatesAtTheEndsOfTheirRanges) {
  EXPECT_TRUE(RectLiesWithin({0, 0, INT_MAX, INT_MAX}, UINT32_MAX, UINT32_MAX));
  EXPECT_TRUE(RectLiesWithin({INT_MAX, INT_MAX, INT_MAX, INT_MAX}, 0x80000000u, 0x80000000u));
  EXPECT_TRUE(RectLiesWithin({0, 0, INT_MAX, 1}, uint32_t{INT_MAX}, 1));
  EXPECT_FALSE(RectLiesWithin({0, 0, INT_MAX, 1}, uint32_t{INT_MAX} - 1, 1));
  EXPECT_FALSE(RectLiesWithin({INT_MIN, 0, 1, 1}, UINT32_MAX, UINT32_MAX));
  EXPECT_FALSE(RectLiesWithin({0, 0, INT_MIN, 1}, UINT32_MAX, UINT32_MAX));
  EXPECT_FALSE(RectLiesWithin({0, 0, 1, INT_MIN}, UINT32_MAX, UINT32_MAX));
}

// An image's sides are signed; a negative one has nothing within it, not even an empty rectangle.
TEST(LiesWithinImage, NothingLiesWithinANegativeSide) {
  brellin::ImageHandle handle;
  handle.width = 5;
  handle.height = 4;
  EXPECT_TRUE(brellin::LiesWithinImage({0, 0, 5, 4}, handle));
  EXPECT_TRUE(brellin::LiesWithinImage({5, 4, 5, 4}, handle));
  EXPECT_FALSE(brellin::LiesWithinImage({0, 0, 5, 5}, handle));
  handle.width = -1;
  EXPECT_FALSE(brellin::LiesWithinImage({0, 0, 0, 0}, handle));
  EXPECT_FALSE(brellin::LiesWithinImage({0, 0, INT_MAX, 4}, handle));
  handle.width = 5;
  handle.height = INT_MIN;
  EXPECT_FALSE(brellin::LiesWithinImage({0, 0, 0, 0}, handle));
}

}  // namespace
