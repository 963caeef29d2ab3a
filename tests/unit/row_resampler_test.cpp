// Nearest-neighbour selection on both axes. Every source item carries its own index in its
// bytes, so each output pixel or row names the source item it came from.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "decode/row_resampler.h"

namespace {

using brellin::FillScaledBuffer;
using brellin::RowResampler;

constexpr uint8_t kGuard = 0xCD;

// Source item k as 3 colour bytes: k's low byte, high byte, and a marker; a fourth byte, never
// to be copied, when the step is 4.
void PutItem(uint8_t* at, int32_t k, int32_t step) {
  at[0] = static_cast<uint8_t>(k);
  at[1] = static_cast<uint8_t>(k >> 8);
  at[2] = 0x5A;
  if (step == 4) at[3] = 0xEE;
}
int32_t ItemAt(const uint8_t* at) { return at[2] == 0x5A ? at[0] | at[1] << 8 : -1; }

// Output pixels of one row after RowResampler, the slots named by source index (-1: untouched).
std::vector<int32_t> ResampleRow(int32_t n, int32_t t, int32_t sourceStep, int32_t destinationStep) {
  std::vector<uint8_t> source(static_cast<size_t>(n > 0 ? n : 0) * static_cast<size_t>(sourceStep) + 1, 0);
  for (int32_t k = 0; k < n; ++k) PutItem(source.data() + k * sourceStep, k, sourceStep);
  const size_t slots = static_cast<size_t>(t > 0 ? t : 0);
  std::vector<uint8_t> out(slots * static_cast<size_t>(destinationStep) + 16, 0);
  std::memset(out.data() + slots * static_cast<size_t>(destinationStep), kGuard, 16);
  RowResampler(out.data(), t, source.data(), n, 3, destinationStep, sourceStep);
  for (size_t i = slots * static_cast<size_t>(destinationStep); i < out.size(); ++i) {
    EXPECT_EQ(out[i], kGuard) << "written past the last slot";
  }
  std::vector<int32_t> picked;
  for (size_t i = 0; i < slots; ++i) {
    const uint8_t* pixel = out.data() + i * static_cast<size_t>(destinationStep);
    if (destinationStep == 4) {
      EXPECT_EQ(pixel[3], 0) << "fourth byte copied";
    }
    picked.push_back(ItemAt(pixel));
  }
  return picked;
}

// Output rows after FillScaledBuffer from one-pixel rows, named by source row (-1: untouched).
std::vector<int32_t> ResampleRows(int32_t n, int32_t t) {
  constexpr int32_t kPitch = 8;  // rows of one pixel, with a gap that must never be read as a pixel
  std::vector<uint8_t> source(static_cast<size_t>(n > 0 ? n : 0) * kPitch + 1, 0x77);
  for (int32_t k = 0; k < n; ++k) PutItem(source.data() + k * kPitch, k, 4);
  const size_t rows = static_cast<size_t>(t > 0 ? t : 0);
  std::vector<uint8_t> out(rows * 3 + 16, 0);
  std::memset(out.data() + rows * 3, kGuard, 16);
  FillScaledBuffer({out.data(), 3, source.data(), kPitch, 1, n, 1, t, 3, 4});
  for (size_t i = rows * 3; i < out.size(); ++i) EXPECT_EQ(out[i], kGuard) << "written past the last row";
  std::vector<int32_t> picked;
  for (size_t i = 0; i < rows; ++i) picked.push_back(ItemAt(out.data() + i * 3));
  return picked;
}

std::vector<int32_t> Repeat(int32_t item, int32_t times) { return std::vector<int32_t>(static_cast<size_t>(times), item); }

TEST(RowResampler, AxisCasesOnBothAxes) {
  struct Case {
    int32_t n, t;
    std::vector<int32_t> pixels;
    std::vector<int32_t> rows;  // empty: as the pixels
  } const cases[] = {
      // The ratio lies just below 0.7: 10 × ratio stays under 7 for pixels, rounds to 7 for rows.
      {20, 14, {0, 2, 3, 5, 6, 8, 9, 11, 12, 13, 15, 16, 18, 19}, {0, 2, 3, 5, 6, 8, 9, 10, 12, 13, 15, 16, 18, 19}},
      {3, 2, {0, 2}, {}},
      {512, 128, {}, {}},  // every fourth, checked below
      {3, 6, {0, 0, 1, 1, 2, 2}, {}},
      {3, 7, {0, 0, 1, 1, 2, 2, 2}, {}},
      {4, 10, {0, 0, 1, 1, 1, 2, 2, 3, 3, 3}, {}},
      {1, 9, Repeat(0, 9), {}},
      {9, 1, {0}, {}},
      {1000, 1, {0}, {}},
      {5, 5, {0, 1, 2, 3, 4}, {}},
      {1, 1, {0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " to " << c.t);
    std::vector<int32_t> pixels = c.pixels;
    if (c.n == 512) {
      for (int32_t p = 0; p < 128; ++p) pixels.push_back(4 * p);
    }
    const std::vector<int32_t>& rows = c.rows.empty() ? pixels : c.rows;
    EXPECT_EQ(ResampleRow(c.n, c.t, 3, 3), pixels);
    EXPECT_EQ(ResampleRow(c.n, c.t, 4, 3), pixels) << "source step 4";
    EXPECT_EQ(ResampleRow(c.n, c.t, 3, 4), pixels) << "destination step 4";
    EXPECT_EQ(ResampleRows(c.n, c.t), rows);
  }
}

TEST(RowResampler, NothingWrittenForEmptyOrNegativeLengths) {
  const struct {
    int32_t n, t;
  } cases[] = {{0, 4}, {4, 0}, {-1, 3}, {3, -1}, {0, 0}, {-5, -5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " to " << c.t);
    // Four slots' room regardless of t: none of it may change.
    uint8_t source[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    uint8_t out[16] = {};
    RowResampler(out, c.t, source, c.n, 3, 3, 3);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 16), std::vector<uint8_t>(16, 0));
    FillScaledBuffer({out, 3, source, 4, 1, c.n, 1, c.t, 3, 3});
    FillScaledBuffer({out, 3 * 2, source, 4, c.n, 2, 2, c.t, 3, 3});
    FillScaledBuffer({out, 3 * 2, source, 4, 2, c.n, c.t, 2, 3, 3});
    EXPECT_EQ(std::vector<uint8_t>(out, out + 16), std::vector<uint8_t>(16, 0));
  }
}

TEST(RowResampler, ExtraCopiesSpreadEvenlyOverTheAxis) {
  for (int32_t n = 1; n <= 40; ++n) {
    for (int32_t t = n + 1; t <= 4 * n + 7; ++t) {
      const std::vector<int32_t> picked = ResampleRow(n, t, 3, 3);
      ASSERT_EQ(picked.size(), static_cast<size_t>(t));
      const int32_t q = t / n, r = t % n;
      // Copies per item, counted in order; each item's copies are adjacent.
      std::vector<int32_t> copies(static_cast<size_t>(n), 0);
      for (size_t i = 0; i < picked.size(); ++i) {
        ASSERT_GE(picked[i], 0);
        if (i > 0) {
          ASSERT_TRUE(picked[i] == picked[i - 1] || picked[i] == picked[i - 1] + 1) << n << " to " << t;
        }
        ++copies[static_cast<size_t>(picked[i])];
      }
      int32_t extrasSoFar = 0;
      for (int32_t k = 0; k < n; ++k) {
        const int32_t extra = copies[static_cast<size_t>(k)] - q;
        ASSERT_TRUE(extra == 0 || extra == 1) << n << " to " << t << ", item " << k;
        extrasSoFar += extra;
        // After k + 1 items, exactly floor((k + 1) × r ÷ n) extras: never bunched at one end.
        ASSERT_EQ(extrasSoFar, (k + 1) * r / n) << n << " to " << t << ", item " << k;
      }
      if (n <= 12) {
        EXPECT_EQ(ResampleRows(n, t), picked) << n << " to " << t;
      }
    }
  }
}

TEST(RowResampler, ReducedAxisPicksIncreasingItemsAndEndsAtTheLast) {
  for (int32_t n = 2; n <= 300; n += 7) {
    for (int32_t t = 1; t < n; t += 3) {
      const std::vector<int32_t> picked = ResampleRow(n, t, 3, 3);
      ASSERT_EQ(picked[0], 0);
      for (size_t i = 1; i < picked.size(); ++i) ASSERT_GT(picked[i], picked[i - 1]) << n << " to " << t;
    }
  }
}

TEST(RowResampler, LongReducedAxisFillsItsLastSlotFromTheLastItem) {
  // A single-precision ratio just below 5920 ÷ 5921 leaves the last pixel's position at 5918.
  const std::vector<int32_t> pixels = ResampleRow(5921, 5920, 3, 3);
  EXPECT_EQ(pixels.back(), 5920) << "rather than the zero fill";
  EXPECT_EQ(pixels[5918], 5919) << "slot 5918 goes to the first pixel aiming at it";
  const std::vector<int32_t> rows = ResampleRows(5921, 5920);
  EXPECT_EQ(rows.back(), 5920);
  for (const std::vector<int32_t>* axis : {&pixels, &rows}) {
    for (size_t i = 1; i < axis->size(); ++i) ASSERT_GT((*axis)[i], (*axis)[i - 1]) << i;
  }
}

TEST(RowResampler, EqualSizesPackFourBytePixelsToThree) {
  // 3 × 2 source, 4 bytes a pixel, rows 16 bytes apart with 4 bytes of gap.
  uint8_t source[32];
  std::memset(source, 0x77, sizeof source);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) PutItem(source + 16 * y + 4 * x, 10 * y + x, 4);
  }
  uint8_t out[18 + 8];
  std::memset(out, 0, 18);
  std::memset(out + 18, kGuard, 8);
  FillScaledBuffer({out, 9, source, 16, 3, 2, 3, 2, 3, 4});
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(ItemAt(out + 9 * y + 3 * x), 10 * y + x);
  }
  for (int i = 18; i < 26; ++i) EXPECT_EQ(out[i], kGuard);
}

TEST(RowResampler, EnlargedRectangleDuplicatesRowsAndPixelsWithinBounds) {
  // 2 × 2 to 5 × 5: q 2, r 1 on both axes.
  uint8_t source[2 * 8];
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) PutItem(source + 8 * y + 4 * x, 10 * y + x, 4);
  }
  constexpr int kRowSize = 5 * 3;
  std::vector<uint8_t> out(5 * kRowSize + 32, 0);
  std::memset(out.data() + 5 * kRowSize, kGuard, 32);
  FillScaledBuffer({out.data(), kRowSize, source, 8, 2, 2, 5, 5, 3, 4});
  const int expectedRow[] = {0, 0, 1, 1, 1};
  for (int i = 0; i < 5; ++i) {
    for (int p = 0; p < 5; ++p) {
      EXPECT_EQ(ItemAt(out.data() + kRowSize * i + 3 * p), 10 * expectedRow[i] + expectedRow[p]) << i << "," << p;
    }
  }
  for (size_t i = 5 * kRowSize; i < out.size(); ++i) EXPECT_EQ(out[i], kGuard);
}

TEST(RowResampler, RectangleRowsMatchTheRowResampler) {
  // The rectangle walks the pixel axis once for all its rows (up to some width) and replays it;
  // every row must come out as the row resampler makes it, on both sides of that width.
  const struct {
    int32_t n, t;
  } cases[] = {{4096, 128}, {20, 14}, {1000, 999}, {3, 2048}, {1024, 2048}, {2049, 2048}, {4100, 2049},
               {1500, 2049}, {2048, 2048}, {7, 7}, {1, 5}, {5000, 1}};
  for (const auto& c : cases) {
    for (const int32_t sourceStep : {3, 4}) {
      for (const int32_t destinationStep : {3, 4}) {
        SCOPED_TRACE(testing::Message() << c.n << " to " << c.t << ", steps " << sourceStep << ", " << destinationStep);
        constexpr int32_t kRows = 3;
        const int32_t pitch = c.n * sourceStep + 4;
        std::vector<uint8_t> source(static_cast<size_t>(pitch) * kRows);
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7 + i / 251);
        const int32_t rowSize = c.t * destinationStep;
        std::vector<uint8_t> rectangle(static_cast<size_t>(rowSize) * kRows, 0);
        FillScaledBuffer({rectangle.data(), rowSize, source.data(), pitch, c.n, kRows, c.t, kRows, destinationStep,
                         sourceStep});
        std::vector<uint8_t> rows(rectangle.size(), 0);
        for (int32_t y = 0; y < kRows; ++y) {
          RowResampler(rows.data() + y * rowSize, c.t, source.data() + y * pitch, c.n, 3, destinationStep,
                       sourceStep);
        }
        ASSERT_EQ(rectangle, rows);
      }
    }
  }
}

}  // namespace
