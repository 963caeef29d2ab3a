// The software backend's surfaces: row layout, rectangle locks and the sizes they refuse.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>

#include "graphics/limits.h"
#include "graphics/software_backend.h"

namespace {

using namespace brellin::graphics;

// Surfaces are given back through Release, not delete. unique_ptr skips the deleter for a null
// pointer, so a refused creation needs no special care.
struct SurfaceDeleter {
  void operator()(Surface* surface) const { surface->Release(); }
};
using SurfacePtr = std::unique_ptr<Surface, SurfaceDeleter>;

// Hands the new surface straight to an owner. When the creation is refused the result is empty,
// which the tests compare with nullptr.
SurfacePtr Make(uint32_t width, uint32_t height, int32_t format) {
  return SurfacePtr(CreateSoftwareSurface(width, height, format));
}

TEST(SoftwareSurface, RowsAreFourByteAligned) {
  // The pitch is the width times the pixel size, rounded up to a multiple of four: 5 pixels of 3
  // bytes are 15 and give 16, 7 give 21 and so 24, while 4 give 12 and stay. Four-byte pixels need
  // no rounding.
  const struct {
    int32_t format;
    uint32_t width;
    int32_t pitch;
  } cases[] = {
      {kFormatR8G8B8, 1, 4},    {kFormatR8G8B8, 4, 12},   {kFormatR8G8B8, 5, 16},  {kFormatR8G8B8, 7, 24},
      {kFormatA8R8G8B8, 5, 20}, {kFormatX8R8G8B8, 3, 12}, {kFormatX8R8G8B8, 1, 4},
  };
  for (const auto& c : cases) {
    SurfacePtr surface = Make(c.width, 3, c.format);
    ASSERT_NE(surface, nullptr) << c.format << " " << c.width;
    const SurfaceDescription description = surface->Describe();
    EXPECT_EQ(description.format, c.format);
    EXPECT_EQ(description.width, c.width);
    EXPECT_EQ(description.height, 3u);
    LockedRect locked{};
    // A null rectangle locks the whole surface.
    ASSERT_EQ(surface->LockRect(&locked, nullptr, kLockReadOnly), kOk);
    EXPECT_EQ(locked.pitch, c.pitch) << c.format << " " << c.width;
    EXPECT_EQ(surface->UnlockRect(), kOk);
  }
}

// Inside rectangles and empty ones at valid places, for both pixel sizes: the pointer is the
// rectangle's top-left pixel and the pitch is the whole surface's.
TEST(SoftwareSurface, RectangleLocksPointAtTheirTopLeftPixel) {
  const Rect rects[] = {
      {0, 0, 5, 4}, {2, 1, 4, 3}, {4, 3, 5, 4}, {0, 3, 5, 4}, {4, 0, 5, 1},  // inside
      {0, 0, 0, 0}, {5, 4, 5, 4}, {2, 1, 2, 3}, {1, 2, 4, 2},                // empty
  };
  for (int32_t format : {kFormatR8G8B8, kFormatX8R8G8B8}) {
    SurfacePtr surface = Make(5, 4, format);
    ASSERT_NE(surface, nullptr);
    LockedRect whole{};
    // This lock only supplies the base address and pitch. It has to be undone before the loop,
    // because a surface takes one lock at a time, and the comparison relies on the pixels staying
    // at the same address from one lock to the next.
    ASSERT_EQ(surface->LockRect(&whole, nullptr, 0), kOk);
    ASSERT_EQ(surface->UnlockRect(), kOk);
    for (const Rect& r : rects) {
      LockedRect locked{};
      ASSERT_EQ(surface->LockRect(&locked, &r, kLockReadOnly), kOk)
          << format << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
      EXPECT_EQ(locked.pitch, whole.pitch);
      // Addresses compared as numbers: an empty rectangle at the far corner lies past the rows.
      const uintptr_t expected = reinterpret_cast<uintptr_t>(whole.bits) +
                                 static_cast<uintptr_t>(r.top * whole.pitch + r.left * BytesPerPixel(format));
      // For {2, 1, 4, 3} the offset is 16 + 2 x 3 = 22 with three-byte pixels and 20 + 2 x 4 = 28
      // with four-byte ones. The empty {5, 4, 5, 4} gives 64 + 15 = 79, beyond the 64 bytes of the
      // four rows.
      EXPECT_EQ(reinterpret_cast<uintptr_t>(locked.bits), expected);
      EXPECT_EQ(surface->UnlockRect(), kOk);
    }
  }
}

TEST(SoftwareSurface, RefusesRectanglesNotWithinTheSurface) {
  // Being empty does not excuse a bad place: {6, 5, 6, 5} is refused, while {5, 4, 5, 4}, on the
  // corner itself, is accepted in the test above. The extreme values matter because right minus
  // left overflows an int for {INT_MIN, 0, 1, 1}, so edges must be compared without first taking a
  // width.
  const Rect rects[] = {
      {-1, 0, 2, 2},      {0, -1, 2, 2},       {3, 0, 2, 2},       {0, 3, 2, 2},       // negative, reversed
      {0, 0, 6, 4},       {0, 0, 5, 5},        {5, 0, 6, 1},       {0, 4, 1, 5},       // past an edge
      {6, 5, 6, 5},       {INT_MIN, 0, 1, 1},  {0, INT_MIN, 1, 1}, {0, 0, INT_MAX, 1}, // outside, extremes
      {0, 0, 1, INT_MAX}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX},    {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {0, 0, INT_MIN, 1},
  };
  SurfacePtr surface = Make(5, 4, kFormatA8R8G8B8);
  ASSERT_NE(surface, nullptr);
  for (const Rect& r : rects) {
    LockedRect locked{};
    EXPECT_EQ(surface->LockRect(&locked, &r, 0), kInvalidCall)
        << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  // None of the refusals left the surface locked.
  LockedRect locked{};
  EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), kOk);
  EXPECT_EQ(surface->UnlockRect(), kOk);
}

TEST(SoftwareSurface, OneLockAtATime) {
  SurfacePtr surface = Make(5, 4, kFormatA8R8G8B8);
  ASSERT_NE(surface, nullptr);
  LockedRect locked{};
  EXPECT_EQ(surface->UnlockRect(), kInvalidCall) << "not locked";
  ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), kOk);
  // A valid rectangle, so its refusal below can only come from the lock already held.
  const Rect r{1, 1, 2, 2};
  EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), kInvalidCall);
  EXPECT_EQ(surface->LockRect(&locked, &r, 0), kInvalidCall);
  // One unlock is enough after the two refused attempts: they neither nest nor disturb the first
  // lock, and the next unlock finds nothing locked.
  EXPECT_EQ(surface->UnlockRect(), kOk);
  EXPECT_EQ(surface->UnlockRect(), kInvalidCall);
  // With nowhere to put the result the lock is refused and the surface stays unlocked, as the
  // successful lock that follows shows.
  EXPECT_EQ(surface->LockRect(nullptr, nullptr, 0), kInvalidCall);
  EXPECT_EQ(surface->LockRect(&locked, &r, 0), kOk) << "lockable again";
  EXPECT_EQ(surface->UnlockRect(), kOk);
}

TEST(SoftwareSurface, CreationRefusesUnusableSizesAndFormats) {
  // Each oversized side is paired with a side of 1, so it is the limit per side that refuses it
  // and not the total size. The last three use a harmless 4 by 4, which leaves the format as the
  // only reason.
  const struct {
    uint32_t width;
    uint32_t height;
    int32_t format;
  } refused[] = {
      {0, 1, kFormatA8R8G8B8},
      {1, 0, kFormatA8R8G8B8},
      {brellin::kMaxImageSide + 1, 1, kFormatA8R8G8B8},
      {1, brellin::kMaxImageSide + 1, kFormatR8G8B8},
      {UINT32_MAX, UINT32_MAX, kFormatX8R8G8B8},
      {4, 4, kFormatUnknown},
      {4, 4, kFormatR5G6B5},
      {4, 4, kFormatD16},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(Make(c.width, c.height, c.format), nullptr) << c.width << "x" << c.height << " " << c.format;
  }
  // The limit is inclusive: kMaxImageSide is accepted in either direction and one more is refused.
  // Each surface is released at the end of its own statement.
  EXPECT_NE(Make(brellin::kMaxImageSide, 1, kFormatA8R8G8B8), nullptr) << "the largest side itself";
  EXPECT_NE(Make(1, brellin::kMaxImageSide, kFormatR8G8B8), nullptr);
}

}  // namespace
