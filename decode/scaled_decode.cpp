#include "decode/scaled_decode.h"

#include "decode/checked_size.h"
#include "decode/row_resampler.h"
#include "decode/source_rect.h"
#include "parallel/band_runner.h"
#include "graphics/limits.h"

namespace brellin {

namespace {

// Bytes of the whole scaled picture; false for a target of 0 or less, or one whose buffer would
// overflow or exceed what one host block may take. The request carries no limits of its own.
bool LineBufferBytes(int32_t targetWidth, int32_t targetHeight, int32_t pixelBytes, uint64_t* bytes) {
  if (targetWidth <= 0 || targetHeight <= 0) return false;
  uint64_t rowBytes = 0;
  return CheckedProduct(targetWidth, pixelBytes, kMaxHostBlockBytes, &rowBytes) &&
         CheckedProduct(static_cast<int64_t>(rowBytes), targetHeight, kMaxHostBlockBytes, bytes);
}

void FillBand(void* context, uint32_t, uint32_t begin, uint32_t end) {
  FillScaledRows(*static_cast<const ScaledFill*>(context), static_cast<int32_t>(begin), static_cast<int32_t>(end));
}

}  // namespace

bool StartScaledDecode(ImageHandle* handle, const DecodeRequest& request, ScaledDecodeInfo* info) {
  ScaledDecodeSession& session = handle->scaled;

  // A decode that was never stopped, or a start that failed at its lock, still holds a buffer.
  session.End();
  // Every way out before the pass below has run leaves the start failed.
  session.state = ScaledDecodeState::Failed;

  // Everything the host is told is recorded before anything can fail.
  const graphics::Rect rect = ChooseSourceRect(*handle, request);
  const int32_t pixelBytes = OutputPixelBytes(*handle);
  session.sourceRect = rect;
  session.targetWidth = request.targetWidth;
  session.targetHeight = request.targetHeight;
  session.nextLine = 0;
  info->one = 1;
  info->decodedRect = ToHostRect(rect);
  info->targetWidth = session.targetWidth;
  info->targetHeight = session.targetHeight;
  info->bitCount = 8 * pixelBytes;

  // Absurd targets and rectangles outside the image fail here, before any allocation, the same
  // way a failed allocation does.
  uint64_t bufferBytes = 0;
  if (!LiesWithinImage(rect, *handle) ||
      !LineBufferBytes(session.targetWidth, session.targetHeight, pixelBytes, &bufferBytes)) {
    return false;
  }
  session.lineBuffer = static_cast<uint8_t*>(graphics::ActivePlatform().GlobalAllocZeroed(static_cast<size_t>(bufferBytes)));
  if (session.lineBuffer == nullptr) return false;

  graphics::LockedRect locked{};
  if (!graphics::Succeeded(handle->surface->LockRect(&locked, &session.sourceRect, graphics::kLockReadOnly))) {
    return false;
  }
  const int32_t rowSize = session.targetWidth * pixelBytes;
  ScaledFill fill{};
  fill.buffer = session.lineBuffer;
  fill.rowSize = rowSize;
  fill.bits = locked.bits;
  fill.pitch = locked.pitch;
  fill.sourceWidth = rect.right - rect.left;
  fill.sourceHeight = rect.bottom - rect.top;
  fill.targetWidth = session.targetWidth;
  fill.targetHeight = session.targetHeight;
  fill.destinationStep = pixelBytes;
  fill.sourceStep = SourcePixelBytes(*handle);
  parallel::TheBandRunner().Run(static_cast<uint32_t>(session.targetHeight), static_cast<uint64_t>(rowSize), FillBand,
                                &fill);
  handle->surface->UnlockRect();
  session.state = ScaledDecodeState::Running;
  return true;
}

bool NextScaledLine(ImageHandle* handle, LineRecord* line) {
  ScaledDecodeSession& session = handle->scaled;
  // Before a start, after a failed one, after the stop and past the last line: no address at all.
  if (session.state != ScaledDecodeState::Running) return false;
  const int32_t rowSize = session.targetWidth * OutputPixelBytes(*handle);
  const int32_t index = session.nextLine;
  line->zero = 0;
  line->outputRect = HostRect{0, 0, session.targetWidth, session.targetHeight};
  line->linePixels = session.lineBuffer + static_cast<size_t>(index) * static_cast<size_t>(rowSize);
  line->lineIndex = index;
  line->lineCount = session.targetHeight;
  line->lineIndexRepeated = index;
  line->lineCountRepeated = session.targetHeight;
  if (++session.nextLine == session.targetHeight) session.state = ScaledDecodeState::Finished;
  return true;
}

void StopScaledDecode(ImageHandle* handle) { handle->scaled.End(); }

}  // namespace brellin
