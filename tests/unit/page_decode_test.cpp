// The whole-page decode: the DIB block's exact bytes, the rectangle choice, and every failure
// leaving no block behind. Pixels come from the scripted loader, so each one is known.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "abi/entry_points.h"
#include "graphics/hresult.h"
#include "image/image_handle.h"
#include "tests/support/scripted_platform.h"
#include "tests/unit/scripted_image.h"

namespace {

using brellin::DecodeRequest;
using brellin::DecodeResult;
using brellin::HostRect;
using brellin::ImageHandle;
using testing_support::ScriptedImages;

// Builds the value from single bytes, least significant first, so it can read at an offset of any
// alignment. Widening each byte before its shift keeps a top byte of 0x80 or more from landing in
// the sign bit of an int.
uint32_t Read32(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}
uint32_t Read16(const uint8_t* at) { return uint32_t{at[0]} | uint32_t{at[1]} << 8; }

// The leading 1 is the one flag value that makes the decode read the rectangle. A plain
// DecodeRequest{} has 0 there and asks for the whole page.
DecodeRequest Crop(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return DecodeRequest{1, 0, HostRect{left, top, right, bottom}, 0, 0};
}

bool SameRect(const HostRect& a, const HostRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Checks header and pixels of a 24-bit block for rectangle r; the pixels are the scripted ones.
void ExpectDib(const uint8_t* block, const HostRect& r) {
  const uint32_t w = static_cast<uint32_t>(r.right - r.left);
  const uint32_t h = static_cast<uint32_t>(r.bottom - r.top);
  // Rows are rounded up to a multiple of four bytes: w = 3 gives 9 + 3 = 12, w = 2 gives 6 + 3 =
  // 9, cut to 8, and w = 4 stays at 12.
  const uint32_t rowSize = (w * 3 + 3) / 4 * 4;
  // The header is a 40-byte BITMAPINFOHEADER: its own size, width, height, one plane, 24 bits a
  // pixel, no compression, then the size of the pixel data. The height is positive, which in a DIB
  // means that rows are stored bottom-up.
  EXPECT_EQ(Read32(block + 0), 40u);
  EXPECT_EQ(Read32(block + 4), w);
  EXPECT_EQ(Read32(block + 8), h);
  EXPECT_EQ(Read16(block + 12), 1u);
  EXPECT_EQ(Read16(block + 14), 24u);
  EXPECT_EQ(Read32(block + 16), 0u);
  EXPECT_EQ(Read32(block + 20), rowSize * h);
  for (int offset = 24; offset < 40; ++offset) EXPECT_EQ(block[offset], 0) << "header byte " << offset;
  for (uint32_t i = 0; i < h; ++i) {
    const uint8_t* row = block + 40 + i * rowSize;
    const uint32_t y = static_cast<uint32_t>(r.top) + (h - 1 - i);  // bottom row first
    for (uint32_t x = 0; x < w; ++x) ScriptedImages::ExpectPixel(row + 3 * x, static_cast<uint32_t>(r.left) + x, y);
    // The padding has to be zero, not just ignored: TwoDecodesGiveTwoBlocksTheHostOwns compares
    // whole blocks, padding included.
    for (uint32_t pad = w * 3; pad < rowSize; ++pad) EXPECT_EQ(row[pad], 0) << "padding of row " << i;
  }
}

// Each case runs for all three surface formats with the same expected block, since the output is
// 24-bit whatever the source format is.
TEST(PageDecode, BlockSizesAndBytesForWholePagesAndCrops) {
  struct Case {
    uint32_t width, height;
    DecodeRequest request;
    // The 40-byte header plus padded row size times height: 3 x 2 gives 40 + 12 * 2 = 64, and the
    // single-pixel crop gives 40 + 4 = 44.
    size_t blockBytes;
    HostRect decoded;
  } const cases[] = {
      {3, 2, DecodeRequest{}, 64, {0, 0, 3, 2}},  // rows of 9 bytes padded to 12
      {4, 1, DecodeRequest{}, 52, {0, 0, 4, 1}},  // 12 bytes, no padding
      {5, 4, Crop(1, 1, 3, 2), 48, {1, 1, 3, 2}},  // 6 bytes padded to 8
      {512, 256, DecodeRequest{}, 40 + 1536 * 256, {0, 0, 512, 256}},
      {13, 7, Crop(0, 0, 13, 7), 40 + 40 * 7, {0, 0, 13, 7}},
      {13, 7, Crop(12, 6, 13, 7), 44, {12, 6, 13, 7}},
  };
  for (int32_t format : {20, 21, 22}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "format " << format << ", " << c.width << "x" << c.height << " to "
                                      << c.decoded.left << "," << c.decoded.top << "," << c.decoded.right << ","
                                      << c.decoded.bottom);
      // A new session for each case starts the counters and the allocation list empty, so the
      // checks below see this decode alone.
      ScriptedImages session(format);
      ImageHandle* handle = session.Open(c.width, c.height);
      ASSERT_NE(handle, nullptr);
      DecodeResult result{};
      ASSERT_EQ(IDP_PageDecode(handle, &c.request, &result), 0);
      ASSERT_NE(result.dib, nullptr);
      EXPECT_TRUE(SameRect(result.decodedRect, c.decoded));
      // Comparing with a one-element list proves both the exact size and that there was just one
      // allocation.
      EXPECT_EQ(session.platform.globalAllocationSizes, std::vector<size_t>{c.blockBytes});
      ExpectDib(static_cast<const uint8_t*>(result.dib), c.decoded);
      // The lock covers the requested rectangle in image coordinates, not the whole surface. The
      // count is asserted first because the next lines index element 0.
      ASSERT_EQ(session.platform.lockedRects.size(), 1u);
      EXPECT_EQ(session.platform.lockedRects[0].left, c.decoded.left);
      EXPECT_EQ(session.platform.lockedRects[0].bottom, c.decoded.bottom);
      EXPECT_EQ(session.platform.unlocks, 1);
      // The block belongs to the caller, so it must be released here for the live count below to
      // reach zero.
      session.platform.GlobalRelease(result.dib);
      IDP_CloseImage(handle);
      EXPECT_EQ(session.platform.liveGlobalBlocks, 0);
    }
  }
}

TEST(PageDecode, WorkedExampleByteByByte) {
  ScriptedImages session;
  ImageHandle* handle = session.Open(3, 2);
  ASSERT_NE(handle, nullptr);
  DecodeResult result{};
  const DecodeRequest request{};
  ASSERT_EQ(IDP_PageDecode(handle, &request, &result), 0);
  const auto* block = static_cast<const uint8_t*>(result.dib);
  // Starting from zeros covers header bytes 24 to 39 and the three padding bytes of each row. The
  // size is 40 + 2 * 12 = 64.
  std::vector<uint8_t> expected(64, 0);
  // The first 24 is the bit count at offset 14; the second, at offset 20, is the pixel data size,
  // 2 rows of 12 bytes.
  const uint8_t header[] = {40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 24, 0, 0, 0};
  std::memcpy(expected.data(), header, sizeof header);
  for (uint32_t x = 0; x < 3; ++x) {
    for (uint32_t row = 0; row < 2; ++row) {
      const uint32_t y = 1 - row;
      uint8_t* pixel = expected.data() + 40 + 12 * row + 3 * x;
      // A 24-bit DIB stores each pixel as blue, green, red.
      pixel[0] = testing_support::ScriptedBlue(x, y);
      pixel[1] = testing_support::ScriptedGreen(x, y);
      pixel[2] = testing_support::ScriptedRed(x, y);
    }
  }
  EXPECT_EQ(std::vector<uint8_t>(block, block + 64), expected);
  session.platform.GlobalRelease(result.dib);
  IDP_CloseImage(handle);
}

TEST(PageDecode, OnlyCropFlagOneReadsTheRectangle) {
  for (int32_t flag : {0, 2, -1}) {
    ScriptedImages session;
    ImageHandle* handle = session.Open(6, 5);
    ASSERT_NE(handle, nullptr);
    // This rectangle would be refused with -6 if it were read, so a status of 0 shows that flags
    // other than 1 leave it unread. The result must then report the full 6 x 5 page.
    const DecodeRequest request{flag, 0xFFFFFFFFu, HostRect{INT_MIN, -7, INT_MAX, 3}, 0, 0};
    DecodeResult result{};
    ASSERT_EQ(IDP_PageDecode(handle, &request, &result), 0) << flag;
    EXPECT_TRUE(SameRect(result.decodedRect, HostRect{0, 0, 6, 5})) << flag;
    ExpectDib(static_cast<const uint8_t*>(result.dib), HostRect{0, 0, 6, 5});
    session.platform.GlobalRelease(result.dib);
    IDP_CloseImage(handle);
  }
}

TEST(PageDecode, WritesOnlyTheResultFieldsAndNeverTheHandle) {
  ScriptedImages session;
  ImageHandle* handle = session.Open(4, 4);
  ASSERT_NE(handle, nullptr);
  const ImageHandle before = *handle;
  // The 0xAB fill makes any stray write visible. The record takes 28 bytes, and the 12 after it
  // are there to catch a write past its end.
  std::vector<uint8_t> record(40, 0xAB);
  auto* result = reinterpret_cast<DecodeResult*>(record.data());
  const DecodeRequest request = Crop(1, 2, 3, 4);
  ASSERT_EQ(IDP_PageDecode(handle, &request, result), 0);
  void* dib = result->dib;
  // Offsets 0 and 8 lie inside the record but are not outputs, so the caller's bytes there must
  // survive a successful decode.
  EXPECT_EQ(Read32(record.data() + 0), 0xABABABABu);
  EXPECT_EQ(Read32(record.data() + 8), 0xABABABABu);
  EXPECT_EQ(Read32(record.data() + 28), 0xABABABABu) << "nothing past the record";
  EXPECT_TRUE(SameRect(result->decodedRect, HostRect{1, 2, 3, 4}));
  EXPECT_EQ(std::memcmp(&before, handle, sizeof before), 0);
  session.platform.GlobalRelease(dib);
  IDP_CloseImage(handle);
}

TEST(PageDecode, TwoDecodesGiveTwoBlocksTheHostOwns) {
  ScriptedImages session;
  ImageHandle* handle = session.Open(3, 3);
  ASSERT_NE(handle, nullptr);
  const DecodeRequest request{};
  DecodeResult first{}, second{};
  ASSERT_EQ(IDP_PageDecode(handle, &request, &first), 0);
  ASSERT_EQ(IDP_PageDecode(handle, &request, &second), 0);
  EXPECT_NE(first.dib, second.dib);
  // Covers the header and three 12-byte rows, 76 bytes in all. Equal contents at different
  // addresses show that the second decode neither reuses nor alters the first block.
  EXPECT_EQ(std::memcmp(first.dib, second.dib, 40 + 12 * 3), 0);
  IDP_CloseImage(handle);
  EXPECT_EQ(session.platform.liveGlobalBlocks, 2) << "closing frees no block of the host's";
  session.platform.GlobalRelease(first.dib);
  session.platform.GlobalRelease(second.dib);
}

TEST(PageDecode, EmptyRectangleGivesAHeaderOnlyBlockOrNothingWhenTheLockRefuses) {
  for (bool lockRefused : {false, true}) {
    // No width, no height, and neither, the last at the far corner: coordinates equal to the
    // image's sides are still within it when the rectangle is empty.
    for (const DecodeRequest& request : {Crop(2, 1, 2, 3), Crop(0, 3, 4, 3), Crop(4, 4, 4, 4)}) {
      SCOPED_TRACE(testing::Message() << "lock refused " << lockRefused << ", " << request.cropRect.left << ","
                                      << request.cropRect.top << "," << request.cropRect.right << ","
                                      << request.cropRect.bottom);
      ScriptedImages session;
      ImageHandle* handle = session.Open(4, 4);
      ASSERT_NE(handle, nullptr);
      // Set after Open, so the refusal meets only the decode.
      if (lockRefused) session.platform.script.lockResult = brellin::graphics::kInvalidCall;
      DecodeResult result{};
      const int32_t status = IDP_PageDecode(handle, &request, &result);
      // The block is allocated before the surface is locked, so the 40 bytes are requested even
      // when the lock then fails.
      EXPECT_EQ(session.platform.globalAllocationSizes, std::vector<size_t>{40});
      EXPECT_TRUE(SameRect(result.decodedRect, request.cropRect));
      if (lockRefused) {
        EXPECT_EQ(status, -6);
        EXPECT_EQ(result.dib, nullptr);
      } else {
        ASSERT_EQ(status, 0);
        const auto* block = static_cast<const uint8_t*>(result.dib);
        EXPECT_EQ(Read32(block), 40u);
        EXPECT_EQ(Read32(block + 20), 0u);
        session.platform.GlobalRelease(result.dib);
      }
      // In the refused case nothing was handed to the caller, so zero here means that the decode
      // released its own block.
      EXPECT_EQ(session.platform.liveGlobalBlocks, 0);
      IDP_CloseImage(handle);
    }
  }
}

TEST(PageDecode, RefusedLockOrAllocationLeavesNoBlock) {
  for (bool lockRefused : {true, false}) {
    ScriptedImages session;
    ImageHandle* handle = session.Open(5, 5);
    ASSERT_NE(handle, nullptr);
    if (lockRefused) {
      session.platform.script.lockResult = brellin::graphics::kInvalidCall;
    } else {
      session.platform.script.failGlobalAllocAfter = 0;
    }
    const DecodeRequest request = Crop(1, 1, 4, 4);
    DecodeResult result{};
    // A non-null marker, so the null found afterwards must have been written by the decode.
    result.dib = reinterpret_cast<void*>(0x5EED);
    EXPECT_EQ(IDP_PageDecode(handle, &request, &result), -6);
    EXPECT_EQ(result.dib, nullptr);
    EXPECT_TRUE(SameRect(result.decodedRect, HostRect{1, 1, 4, 4}));
    // Counts attempts, so the failed allocation is included.
    EXPECT_EQ(session.platform.globalAllocations, 1);
    EXPECT_EQ(session.platform.liveGlobalBlocks, 0);
    // A failed allocation ends the decode before the lock. A refused lock must not be paired with
    // an unlock, hence zero unlocks either way.
    EXPECT_EQ(session.platform.locks, lockRefused ? 1 : 0);
    EXPECT_EQ(session.platform.unlocks, 0);
    IDP_CloseImage(handle);
  }
}

TEST(PageDecode, RectangleOutsideTheImageIsRefusedBeforeAnyAllocation) {
  // Besides plain overruns and swapped edges, some of these defeat 32-bit arithmetic: INT_MIN -
  // INT_MAX wraps to 1 and would pass for a width of one pixel. The edges themselves have to be
  // compared, not just their differences.
  const HostRect outside[] = {
      {-1, 0, 3, 3},           {0, -1, 3, 3},           {3, 0, 2, 3},          {0, 3, 3, 2},
      {0, 0, 9, 3},            {0, 0, 3, 9},            {8, 0, 9, 1},          {0, 0, 0x40000000, 0x40000000},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, 0, INT_MIN, 3}, {0, INT_MAX, 3, INT_MIN},
      {INT_MIN, 0, 0, 3},      {-5, -5, -1, -1},
  };
  for (const HostRect& r : outside) {
    SCOPED_TRACE(testing::Message() << r.left << "," << r.top << "," << r.right << "," << r.bottom);
    ScriptedImages session;
    ImageHandle* handle = session.Open(8, 8);
    ASSERT_NE(handle, nullptr);
    const DecodeRequest request{1, 0, r, 0, 0};
    DecodeResult result{};
    result.dib = reinterpret_cast<void*>(0x5EED);
    EXPECT_EQ(IDP_PageDecode(handle, &request, &result), -6);
    EXPECT_EQ(result.dib, nullptr);
    // A refused rectangle is still reported back as it was given, alongside the null block.
    EXPECT_TRUE(SameRect(result.decodedRect, r));
    EXPECT_EQ(session.platform.globalAllocations, 0);
    EXPECT_EQ(session.platform.locks, 0);
    IDP_CloseImage(handle);
  }
}

TEST(PageDecode, HandleWithoutSurfaceIsRefusedUntouched) {
  ScriptedImages session;
  ImageHandle bare;
  std::vector<uint8_t> record(28, 0xAB);
  const DecodeRequest request{};
  EXPECT_EQ(IDP_PageDecode(&bare, &request, reinterpret_cast<DecodeResult*>(record.data())), -6);
  EXPECT_EQ(IDP_PageDecode(nullptr, &request, reinterpret_cast<DecodeResult*>(record.data())), -6);
  // Unlike a bad rectangle, a null handle or one without a surface leaves the result record wholly
  // unwritten: even the block pointer is not cleared, though the status is the same -6.
  EXPECT_EQ(record, std::vector<uint8_t>(28, 0xAB));
  EXPECT_EQ(session.platform.globalAllocations, 0);
}

TEST(PageDecode, CroppedBlockEqualsThoseRowsOfTheWholePage) {
  ScriptedImages session(brellin::graphics::kFormatA8R8G8B8);
  ImageHandle* handle = session.Open(13, 7);
  ASSERT_NE(handle, nullptr);
  const DecodeRequest whole{};
  DecodeResult page{};
  ASSERT_EQ(IDP_PageDecode(handle, &whole, &page), 0);
  const auto* pageRows = static_cast<const uint8_t*>(page.dib) + 40;
  const size_t pageRowSize = 40;  // 13 × 3 padded
  // The full page, an interior part, the last column alone and the last row alone.
  for (const DecodeRequest& request : {Crop(0, 0, 13, 7), Crop(2, 1, 9, 5), Crop(12, 0, 13, 7), Crop(0, 6, 13, 7)}) {
    const HostRect& r = request.cropRect;
    DecodeResult crop{};
    ASSERT_EQ(IDP_PageDecode(handle, &request, &crop), 0);
    const auto* cropRows = static_cast<const uint8_t*>(crop.dib) + 40;
    const int32_t w = r.right - r.left;
    const size_t cropRowSize = static_cast<size_t>((w * 3 + 3) / 4 * 4);
    for (int32_t y = r.top; y < r.bottom; ++y) {
      // Both blocks are bottom-up, but each counts from its own bottom edge. For Crop(2, 1, 9, 5)
      // and y = 4, the page row is 7 - 1 - 4 = 2, so the bytes start at 2 * 40 + 3 * 2 = 86, while
      // the crop row is 0.
      const uint8_t* inPage = pageRows + static_cast<size_t>(7 - 1 - y) * pageRowSize + 3 * static_cast<size_t>(r.left);
      const uint8_t* inCrop = cropRows + static_cast<size_t>(r.bottom - 1 - y) * cropRowSize;
      // Only the 3 * w pixel bytes are compared, because where the crop has padding the page may
      // have further pixels.
      EXPECT_EQ(std::memcmp(inPage, inCrop, static_cast<size_t>(3 * w)), 0) << "row " << y;
    }
    session.platform.GlobalRelease(crop.dib);
  }
  // Released only after the loop, since pageRows points into this block.
  session.platform.GlobalRelease(page.dib);
  IDP_CloseImage(handle);
}

}  // namespace
