// The scaled line-by-line decode through its three entry points: what the start records, the
// lines the steps hand out, and who frees the line buffer in every state.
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
using brellin::HostRect;
using brellin::ImageHandle;
using brellin::LineRecord;
using brellin::ScaledDecodeInfo;
using brellin::ScaledDecodeState;
using testing_support::ScriptedImages;

// Asks for the full image scaled to the target size. The leading 0 is the crop flag, so the zeroed
// rectangle is never read.
DecodeRequest Whole(int32_t targetWidth, int32_t targetHeight) {
  return DecodeRequest{0, 0, HostRect{}, targetWidth, targetHeight};
}
// The leading 1 is the one flag value that makes the start read the rectangle; its edges are in
// image pixels, with right and bottom exclusive.
DecodeRequest Crop(HostRect rect, int32_t targetWidth, int32_t targetHeight) {
  return DecodeRequest{1, 0, rect, targetWidth, targetHeight};
}

// Flattens the record into a vector, so one comparison covers all eight values and a mismatch
// prints them together. The order is the leading one, left, top, right, bottom, target width,
// target height, bit count.
std::vector<int32_t> Fields(const ScaledDecodeInfo& info) {
  return {info.one, info.decodedRect.left, info.decodedRect.top, info.decodedRect.right, info.decodedRect.bottom,
          info.targetWidth, info.targetHeight, info.bitCount};
}

// A pattern to lay under an output record before a call that must refuse. If the bytes still equal
// a fresh pattern afterwards, the call wrote nothing, which a zeroed record could not show for
// fields written as 0.
std::vector<uint8_t> Untouched(size_t bytes) { return std::vector<uint8_t>(bytes, 0xAB); }

TEST(ScaledDecode, RoadThumbnailLineByLine) {
  // Both display formats must give the same 24-bit lines, so every expectation below is shared.
  for (int32_t format : {20, 22}) {
    SCOPED_TRACE(format);
    ScriptedImages session(format);
    ImageHandle* handle = session.Open(512, 256);
    ASSERT_NE(handle, nullptr);
    const DecodeRequest request = Whole(128, 64);
    ScaledDecodeInfo info{};
    ASSERT_EQ(IDP_PageDecodeStart(handle, &request, &info), 0);
    EXPECT_EQ(Fields(info), (std::vector<int32_t>{1, 0, 0, 512, 256, 128, 64, 24}));
    // One block holds the entire scaled picture: 128 pixels of 3 bytes are 384 bytes a line, and
    // 64 lines make 24576.
    EXPECT_EQ(session.platform.globalAllocationSizes, std::vector<size_t>{24576});
    // Checked before the first step: the surface is locked and unlocked inside the start, so the
    // host can take its time between steps without keeping the surface locked.
    EXPECT_EQ(session.platform.locks, 1);
    EXPECT_EQ(session.platform.unlocks, 1);
    EXPECT_EQ(handle->scaled.state, ScaledDecodeState::Running);
    const uint8_t* buffer = handle->scaled.lineBuffer;
    ASSERT_NE(buffer, nullptr);
    for (int32_t i = 0; i < 64; ++i) {
      LineRecord line{};
      ASSERT_EQ(IDP_PageDecodeStep(handle, &line), 0) << i;
      EXPECT_EQ(line.zero, 0);
      // The output rectangle is the whole 128 by 64 target on every line, not the strip that the
      // line covers; the position comes from lineIndex alone.
      EXPECT_EQ(line.outputRect.left, 0);
      EXPECT_EQ(line.outputRect.top, 0);
      EXPECT_EQ(line.outputRect.right, 128);
      EXPECT_EQ(line.outputRect.bottom, 64);
      EXPECT_EQ(line.linePixels, buffer + 384 * i);
      EXPECT_EQ(line.lineIndex, i);
      EXPECT_EQ(line.lineCount, 64);
      EXPECT_EQ(line.lineIndexRepeated, i);
      EXPECT_EQ(line.lineCountRepeated, 64);
      for (uint32_t p = 0; p < 128; ++p) {
        // Both axes shrink by 4 (512 / 128 and 256 / 64), and each output pixel is one source
        // pixel, not an average. The last pixel of the last line comes from (508, 252).
        ScriptedImages::ExpectPixel(line.linePixels + 3 * p, 4 * p, 4 * static_cast<uint32_t>(i));
      }
    }
    // The state moves to Finished once all lines are out, but the buffer stays allocated until a
    // stop, a new start or the close.
    EXPECT_EQ(handle->scaled.nextLine, 64);
    EXPECT_EQ(handle->scaled.state, ScaledDecodeState::Finished);

    // Past the last line: no address handed out, the record and the position as they were.
    std::vector<uint8_t> record = Untouched(40);
    EXPECT_EQ(IDP_PageDecodeStep(handle, reinterpret_cast<LineRecord*>(record.data())), -6);
    EXPECT_EQ(record, Untouched(40));
    EXPECT_EQ(handle->scaled.nextLine, 64);

    // A stop after the last line frees the buffer and also clears pointer and state, so the close
    // that follows has nothing left to free.
    EXPECT_EQ(IDP_PageDecodeStop(handle), 0);
    EXPECT_EQ(handle->scaled.lineBuffer, nullptr);
    EXPECT_EQ(handle->scaled.state, ScaledDecodeState::None);
    EXPECT_EQ(session.platform.liveGlobalBlocks, 0);
    IDP_CloseImage(handle);
  }
}

TEST(ScaledDecode, CropOfTheTargetSizeIsCopiedUnscaled) {
  ScriptedImages session;
  ImageHandle* handle = session.Open(100, 60);
  ASSERT_NE(handle, nullptr);
  // The rectangle is 74 - 10 = 64 wide and 52 - 20 = 32 high, exactly the target, so both scale
  // factors are 1.
  const DecodeRequest request = Crop(HostRect{10, 20, 74, 52}, 64, 32);
  ScaledDecodeInfo info{};
  ASSERT_EQ(IDP_PageDecodeStart(handle, &request, &info), 0);
  EXPECT_EQ(Fields(info), (std::vector<int32_t>{1, 10, 20, 74, 52, 64, 32, 24}));
  // The lock is asked for the cropped rectangle rather than the whole surface, so the locked
  // pointer already starts at the crop's corner and source offsets count from there.
  ASSERT_EQ(session.platform.lockedRects.size(), 1u);
  EXPECT_EQ(session.platform.lockedRects[0].left, 10);
  EXPECT_EQ(session.platform.lockedRects[0].bottom, 52);
  for (uint32_t i = 0; i < 32; ++i) {
    LineRecord line{};
    ASSERT_EQ(IDP_PageDecodeStep(handle, &line), 0);
    // Expected coordinates are those of the full image: the first pixel is (10, 20) and the last
    // is (73, 51).
    for (uint32_t p = 0; p < 64; ++p) ScriptedImages::ExpectPixel(line.linePixels + 3 * p, 10 + p, 20 + i);
  }
  IDP_PageDecodeStop(handle);
  IDP_CloseImage(handle);
}

TEST(ScaledDecode, OnlyCropFlagOneReadsTheRectangle) {
  for (int32_t flag : {0, 2, -1}) {
    ScriptedImages session;
    ImageHandle* handle = session.Open(8, 6);
    ASSERT_NE(handle, nullptr);
    // With flag 1 this rectangle would be refused, as it reaches far outside the 8 by 6 image. A
    // start that succeeds therefore shows that the rectangle was ignored, not clipped.
    const DecodeRequest request{flag, 0, HostRect{INT_MIN, -3, INT_MAX, 2}, 8, 6};
    ScaledDecodeInfo info{};
    ASSERT_EQ(IDP_PageDecodeStart(handle, &request, &info), 0) << flag;
    EXPECT_EQ(Fields(info), (std::vector<int32_t>{1, 0, 0, 8, 6, 8, 6, 24}));
    // The handle records the full image as its source, so nothing of the ignored rectangle is kept
    // for later.
    EXPECT_EQ(handle->scaled.sourceRect.right, 8);
    IDP_CloseImage(handle);
    EXPECT_EQ(session.platform.liveGlobalBlocks, 0) << "closing without a stop frees the buffer";
  }
}

TEST(ScaledDecode, EnlargedLinesRepeatPixelsAndRows) {
  ScriptedImages session(brellin::graphics::kFormatA8R8G8B8);
  ImageHandle* handle = session.Open(2, 2);
  ASSERT_NE(handle, nullptr);
  const DecodeRequest request = Whole(4, 4);
  ScaledDecodeInfo info{};
  ASSERT_EQ(IDP_PageDecodeStart(handle, &request, &info), 0);
  // The addresses from earlier steps stay usable while later steps run, since all point into the
  // same buffer. They end with the stop, so the comparisons must come before it.
  std::vector<const uint8_t*> lines;
  for (int i = 0; i < 4; ++i) {
    LineRecord line{};
    ASSERT_EQ(IDP_PageDecodeStep(handle, &line), 0);
    lines.push_back(line.linePixels);
  }
  for (uint32_t i : {0u, 2u}) {
    for (uint32_t p = 0; p < 4; ++p) ScriptedImages::ExpectPixel(lines[i] + 3 * p, p / 2, i / 2);
    EXPECT_EQ(std::memcmp(lines[i], lines[i + 1], 12), 0) << "line " << i + 1 << " copies line " << i;
  }
  IDP_PageDecodeStop(handle);
  IDP_CloseImage(handle);
}

TEST(ScaledDecode, StepsWithoutABufferAreRefusedUntouched) {
  ScriptedImages session;
  ImageHandle* handle = session.Open(4, 4);
  ASSERT_NE(handle, nullptr);
  // One patterned record serves all the refused steps in this test, so a write by any of them
  // shows up in the comparisons further down.
  std::vector<uint8_t> record = Untouched(40);
  auto* line = reinterpret_cast<LineRecord*>(record.data());
  EXPECT_EQ(IDP_PageDecodeStep(handle, line), -6) << "before any start";
  const DecodeRequest request = Whole(2, 2);
  ScaledDecodeInfo info{};
  ASSERT_EQ(IDP_PageDecodeStart(handle, &request, &info), 0);
  EXPECT_EQ(IDP_PageDecodeStop(handle), 0);
  // This holds the count of blocks still live after the first stop. A second stop that freed the
  // buffer again would change it.
  const int freesAfterStop = session.platform.liveGlobalBlocks;
  EXPECT_EQ(IDP_PageDecodeStop(handle), 0) << "a second stop does nothing";
  EXPECT_EQ(session.platform.liveGlobalBlocks, freesAfterStop);
  EXPECT_EQ(IDP_PageDecodeStep(handle, line), -6) << "after the stop";
  EXPECT_EQ(record, Untouched(40));

  ImageHandle bare;  // no surface
  EXPECT_EQ(IDP_PageDecodeStep(&bare, line), -6);
  EXPECT_EQ(IDP_PageDecodeStep(nullptr, line), -6);
  // Stopping is allowed with nothing to stop: an unopened or null handle gives 0, where a step or
  // a start on the same handle gives -6.
  EXPECT_EQ(IDP_PageDecodeStop(&bare), 0);
  EXPECT_EQ(IDP_PageDecodeStop(nullptr), 0);
  // The 32 bytes cover the eight 4-byte fields of the record. Without an image the start leaves
  // them alone, unlike a start that fails on an open image, which has filled the record by then.
  std::vector<uint8_t> infoRecord = Untouched(32);
  EXPECT_EQ(IDP_PageDecodeStart(&bare, &request, reinterpret_cast<ScaledDecodeInfo*>(infoRecord.data())), -6);
  EXPECT_EQ(IDP_PageDecodeStart(nullptr, &request, reinterpret_cast<ScaledDecodeInfo*>(infoRecord.data())), -6);
  EXPECT_EQ(infoRecord, Untouched(32));
  EXPECT_EQ(record, Untouched(40));
  IDP_CloseImage(handle);
  EXPECT_EQ(session.platform.liveGlobalBlocks, 0);
}

TEST(ScaledDecode, SecondStartFreesTheFirstBufferAndBeginsAgain) {
  ScriptedImages session;
  ImageHandle* handle = session.Open(6, 6);
  ASSERT_NE(handle, nullptr);
  const DecodeRequest first = Whole(3, 3);
  ScaledDecodeInfo info{};
  ASSERT_EQ(IDP_PageDecodeStart(handle, &first, &info), 0);
  // Two of the three lines are taken, so the second start meets a decode in mid-run with its
  // position at 2.
  LineRecord line{};
  ASSERT_EQ(IDP_PageDecodeStep(handle, &line), 0);
  ASSERT_EQ(IDP_PageDecodeStep(handle, &line), 0);
  // A 4 by 4 crop halved to 2 by 2, so the first pixel of the new decode is the crop's corner, (1,
  // 1).
  const DecodeRequest second = Crop(HostRect{1, 1, 5, 5}, 2, 2);
  ASSERT_EQ(IDP_PageDecodeStart(handle, &second, &info), 0);
  EXPECT_EQ(session.platform.liveGlobalBlocks, 1);
  // Lines are packed without padding: 3 x 3 pixels of 3 bytes are 27, and 2 x 2 are 12. Rounding
  // each line up to four bytes would have given 36 and 16.
  EXPECT_EQ(session.platform.globalAllocationSizes, (std::vector<size_t>{27, 12}));
  ASSERT_EQ(IDP_PageDecodeStep(handle, &line), 0);
  // Index 0 and the address of the current buffer show that the position was reset along with the
  // buffer.
  EXPECT_EQ(line.lineIndex, 0);
  EXPECT_EQ(line.linePixels, handle->scaled.lineBuffer);
  ScriptedImages::ExpectPixel(line.linePixels, 1, 1);
  IDP_PageDecodeStop(handle);
  IDP_CloseImage(handle);
  EXPECT_EQ(session.platform.liveGlobalBlocks, 0);
}

// The buffer a start got before its lock was refused holds no picture: no line of it is handed
// out, and it is given back by whichever comes next of a stop, a start and the close.
TEST(ScaledDecode, RefusedLockFailsTheStartAndHandsOutNoLine) {
  enum class Next { kStop, kStart, kClose };
  for (Next next : {Next::kStop, Next::kStart, Next::kClose}) {
    SCOPED_TRACE(static_cast<int>(next));
    ScriptedImages session;
    ImageHandle* handle = session.Open(8, 8);
    ASSERT_NE(handle, nullptr);
    // Set after the opening, so the refusal meets the decode's own lock.
    session.platform.script.lockResult = brellin::graphics::kInvalidCall;
    const DecodeRequest request = Whole(4, 3);
    ScaledDecodeInfo info{};
    EXPECT_EQ(IDP_PageDecodeStart(handle, &request, &info), -6);
    // The record is complete although the start returns -6, so a caller must go by the status and
    // not by a filled record.
    EXPECT_EQ(Fields(info), (std::vector<int32_t>{1, 0, 0, 8, 8, 4, 3, 24}));
    EXPECT_EQ(handle->scaled.state, ScaledDecodeState::Failed);
    // The buffer is allocated before the lock is tried, so it is still held here. A non-null
    // buffer is thus no sign of a picture; the Failed state is what keeps the steps from handing
    // out lines.
    ASSERT_NE(handle->scaled.lineBuffer, nullptr);
    // A lock that was refused must not be paired with an unlock.
    EXPECT_EQ(session.platform.unlocks, 0);
    std::vector<uint8_t> record = Untouched(40);
    // One try more than the three lines asked for: repeated steps neither advance the position nor
    // end the failed state.
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(IDP_PageDecodeStep(handle, reinterpret_cast<LineRecord*>(record.data())), -6) << i;
    }
    EXPECT_EQ(record, Untouched(40));
    EXPECT_EQ(handle->scaled.nextLine, 0);
    EXPECT_EQ(session.platform.liveGlobalBlocks, 1);

    if (next == Next::kStop) {
      EXPECT_EQ(IDP_PageDecodeStop(handle), 0);
      EXPECT_EQ(session.platform.liveGlobalBlocks, 0) << "the stop frees what the failed start left";
      EXPECT_EQ(handle->scaled.state, ScaledDecodeState::None);
    } else if (next == Next::kStart) {
      session.platform.script.lockResult = 0;
      ASSERT_EQ(IDP_PageDecodeStart(handle, &request, &info), 0);
      EXPECT_EQ(session.platform.liveGlobalBlocks, 1) << "the new start freed the failed start's buffer";
      EXPECT_EQ(session.platform.globalAllocations, 2);
      LineRecord line{};
      ASSERT_EQ(IDP_PageDecodeStep(handle, &line), 0);
      EXPECT_EQ(line.lineIndex, 0);
      ScriptedImages::ExpectPixel(line.linePixels, 0, 0);
    }
    // What is left depends on the round: nothing after the stop, the second buffer after the new
    // start, and the failed start's buffer when the close comes directly.
    IDP_CloseImage(handle);
    EXPECT_EQ(session.platform.liveGlobalBlocks, 0) << "closing frees what is left";
  }
}

TEST(ScaledDecode, EmptyRectangleTheLockAcceptsGivesZeroLines) {
  ScriptedImages session;
  ImageHandle* handle = session.Open(8, 8);
  ASSERT_NE(handle, nullptr);
  const DecodeRequest request = Crop(HostRect{3, 0, 3, 8}, 4, 2);
  ScaledDecodeInfo info{};
  ASSERT_EQ(IDP_PageDecodeStart(handle, &request, &info), 0);
  // The rectangle has no width (left and right are both 3), so there is no pixel to sample. The
  // start still succeeds, and the 4 x 2 x 3 = 24 bytes of the buffer are zero: the lines exist and
  // are blank.
  EXPECT_EQ(std::vector<uint8_t>(handle->scaled.lineBuffer, handle->scaled.lineBuffer + 24), std::vector<uint8_t>(24, 0));
  IDP_CloseImage(handle);
}

TEST(ScaledDecode, AbsurdTargetsAndOutsideRectanglesFailBeforeAllocating) {
  // The first ten cases have unusable targets, the last five rectangles that do not fit the 8 by 8
  // image. Some aim at the arithmetic: 65536 x 65536 x 3 is a multiple of 2^32 and would wrap to 0
  // in 32 bits, and the width from INT_MIN to INT_MAX does not fit an int32_t.
  const DecodeRequest cases[] = {
      Whole(0, 5),
      Whole(5, 0),
      Whole(-1, 5),
      Whole(5, -1),
      Whole(INT_MIN, INT_MIN),
      Whole(65536, 65536),
      Whole(INT_MAX, 1),
      Whole(1, INT_MAX),
      Whole(INT_MAX, INT_MAX),
      Whole(20000, 20000),  // 1.2 GB: over the host block cap
      Crop(HostRect{-1, 0, 4, 4}, 4, 4),
      Crop(HostRect{0, 0, 9, 4}, 4, 4),
      Crop(HostRect{4, 0, 2, 4}, 4, 4),
      Crop(HostRect{0, 0, 4, 9}, 4, 4),
      Crop(HostRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, 4, 4),
  };
  for (const DecodeRequest& request : cases) {
    SCOPED_TRACE(testing::Message() << request.targetWidth << "x" << request.targetHeight << " from "
                                    << request.cropRect.left << "," << request.cropRect.right);
    ScriptedImages session;
    ImageHandle* handle = session.Open(8, 8);
    ASSERT_NE(handle, nullptr);
    // An earlier decode still holds a buffer: the failed start frees it as any start does.
    const DecodeRequest earlier = Whole(2, 2);
    ScaledDecodeInfo info{};
    ASSERT_EQ(IDP_PageDecodeStart(handle, &earlier, &info), 0);
    EXPECT_EQ(IDP_PageDecodeStart(handle, &request, &info), -6);
    // info still held the 2 by 2 of the earlier start, so these values show that the refused start
    // wrote its own request, even a negative size.
    EXPECT_EQ(info.targetWidth, request.targetWidth);
    EXPECT_EQ(info.targetHeight, request.targetHeight);
    EXPECT_EQ(handle->scaled.targetWidth, request.targetWidth);
    EXPECT_EQ(handle->scaled.nextLine, 0);
    // Here the refusal comes before the allocation, so Failed goes with a null buffer, unlike the
    // refused lock, where Failed goes with a buffer that is still held.
    EXPECT_EQ(handle->scaled.lineBuffer, nullptr);
    EXPECT_EQ(handle->scaled.state, ScaledDecodeState::Failed);
    EXPECT_EQ(session.platform.globalAllocations, 1) << "only the earlier buffer";
    EXPECT_EQ(session.platform.liveGlobalBlocks, 0);
    // The single lock is the earlier decode's; the refused start never reached the surface.
    EXPECT_EQ(session.platform.locks, 1);
    LineRecord line{};
    EXPECT_EQ(IDP_PageDecodeStep(handle, &line), -6);
    IDP_CloseImage(handle);
  }
}

TEST(ScaledDecode, FailedAllocationLeavesNoBuffer) {
  ScriptedImages session;
  ImageHandle* handle = session.Open(8, 8);
  ASSERT_NE(handle, nullptr);
  // With 0 the next global allocation already fails.
  session.platform.script.failGlobalAllocAfter = 0;
  const DecodeRequest request = Whole(4, 4);
  ScaledDecodeInfo info{};
  EXPECT_EQ(IDP_PageDecodeStart(handle, &request, &info), -6);
  EXPECT_EQ(Fields(info), (std::vector<int32_t>{1, 0, 0, 8, 8, 4, 4, 24}));
  EXPECT_EQ(handle->scaled.lineBuffer, nullptr);
  EXPECT_EQ(handle->scaled.state, ScaledDecodeState::Failed);
  // The surface is not locked when there is no buffer to fill, so this failure leaves nothing to
  // unlock.
  EXPECT_EQ(session.platform.locks, 0);
  LineRecord line{};
  EXPECT_EQ(IDP_PageDecodeStep(handle, &line), -6);
  IDP_CloseImage(handle);
}

TEST(ScaledDecode, OneToOneEqualsTheWholePageWithRowsFlipped) {
  for (int32_t format : {20, 21}) {
    ScriptedImages session(format);
    ImageHandle* handle = session.Open(13, 7);
    ASSERT_NE(handle, nullptr);
    const DecodeRequest whole{};
    brellin::DecodeResult page{};
    ASSERT_EQ(IDP_PageDecode(handle, &whole, &page), 0);
    const DecodeRequest request = Whole(13, 7);
    ScaledDecodeInfo info{};
    ASSERT_EQ(IDP_PageDecodeStart(handle, &request, &info), 0);
    // The pixel rows of the page begin after its 40-byte header.
    const auto* rows = static_cast<const uint8_t*>(page.dib) + 40;
    for (size_t i = 0; i < 7; ++i) {
      LineRecord line{};
      ASSERT_EQ(IDP_PageDecodeStep(handle, &line), 0);
      EXPECT_EQ(std::memcmp(line.linePixels, rows + (6 - i) * 40, 39), 0) << "line " << i;
    }
    // The page block belongs to the caller. Neither the stop nor the close frees it, so it has to
    // be released here for the final count to reach 0.
    session.platform.GlobalRelease(page.dib);
    IDP_PageDecodeStop(handle);
    IDP_CloseImage(handle);
    EXPECT_EQ(session.platform.liveGlobalBlocks, 0);
  }
}

}  // namespace
