#include "decode/scaled_decode.h"

#include "decode/checked_size.h"
#include "decode/row_resampler.h"
#include "decode/source_rect.h"
#include "graphics/limits.h"

namespace brellin {

namespace {

void ReleaseLineBuffer(ImageHandle* handle) {
  if (handle->lineBuffer == nullptr) return;
  graphics::ActivePlatform().GlobalRelease(handle->lineBuffer);
  handle->lineBuffer = nullptr;
}

// Bytes of the whole scaled picture; false for a target of 0 or less, or one whose buffer would
// overflow or exceed what one host block may take. The request carries no limits of its own.
bool LineBufferBytes(int32_t targetWidth, int32_t targetHeight, int32_t pixelBytes, uint64_t* bytes) {
  if (targetWidth <= 0 || targetHeight <= 0) return false;
  uint64_t rowBytes = 0;
  return CheckedProduct(targetWidth, pixelBytes, kMaxHostBlockBytes, &rowBytes) &&
         CheckedProduct(static_cast<int64_t>(rowBytes), targetHeight, kMaxHostBlockBytes, bytes);
}

}  // namespace

bool StartScaledDecode(ImageHandle* handle, const DecodeRequest& request, ScaledDecodeInfo* info) {
  if (handle->surface == nullptr) return false;

  // Everything the host is told is recorded before anything can fail.
  const graphics::Rect rect = ChooseSourceRect(*handle, request);
  handle->scaledRect = rect;
  const int32_t pixelBytes = OutputPixelBytes(*handle);
  handle->targetWidth = request.targetWidth;
  handle->targetHeight = request.targetHeight;
  info->one = 1;
  info->decodedRect = ToHostRect(rect);
  info->targetWidth = handle->targetWidth;
  info->targetHeight = handle->targetHeight;
  info->bitCount = 8 * pixelBytes;
  handle->nextLine = 0;

  // A decode that was never stopped, or a start that failed at its lock, still holds a buffer.
  ReleaseLineBuffer(handle);

  // Absurd targets and rectangles outside the image fail here, before any allocation, the same
  // way a failed allocation does.
  uint64_t bufferBytes = 0;
  if (!LiesWithinImage(rect, *handle) ||
      !LineBufferBytes(handle->targetWidth, handle->targetHeight, pixelBytes, &bufferBytes)) {
    return false;
  }
  handle->lineBuffer = static_cast<uint8_t*>(graphics::ActivePlatform().GlobalAllocZeroed(static_cast<size_t>(bufferBytes)));
  if (handle->lineBuffer == nullptr) return false;

  graphics::LockedRect locked{};
  // A refused lock leaves the zero-filled buffer in place; its lines can still be stepped through.
  if (!graphics::Succeeded(handle->surface->LockRect(&locked, &handle->scaledRect, graphics::kLockReadOnly))) {
    return false;
  }
  const int32_t rowSize = handle->targetWidth * pixelBytes;
  FillScaledBuffer(handle->lineBuffer, rowSize, locked.bits, locked.pitch, rect.right - rect.left,
                   rect.bottom - rect.top, handle->targetWidth, handle->targetHeight, pixelBytes,
                   SourcePixelBytes(*handle));
  handle->surface->UnlockRect();
  return true;
}

bool NextScaledLine(ImageHandle* handle, LineRecord* line) {
  if (handle->lineBuffer == nullptr) return false;
  // Every line has been handed out: a further step hands out no address at all.
  if (handle->nextLine >= handle->targetHeight) return false;
  const int32_t rowSize = handle->targetWidth * OutputPixelBytes(*handle);
  const int32_t index = handle->nextLine;
  line->zero = 0;
  line->outputRect = HostRect{0, 0, handle->targetWidth, handle->targetHeight};
  line->linePixels = handle->lineBuffer + static_cast<size_t>(index) * static_cast<size_t>(rowSize);
  line->lineIndex = index;
  line->lineCount = handle->targetHeight;
  line->lineIndexRepeated = index;
  line->lineCountRepeated = handle->targetHeight;
  ++handle->nextLine;
  return true;
}

void StopScaledDecode(ImageHandle* handle) { ReleaseLineBuffer(handle); }

}  // namespace brellin
