#include "decode/page_decode.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "decode/checked_size.h"
#include "decode/dib_header.h"
#include "decode/source_rect.h"
#include "base/pixel_pack.h"
#include "parallel/band_runner.h"
#include "graphics/limits.h"

namespace brellin {

namespace {

struct DibLayout {
  int32_t width;
  int32_t height;
  uint32_t rowBytes;    // padded to a multiple of 4
  uint32_t imageBytes;  // rowBytes × height
  size_t blockBytes;    // header and rows
};

// False when the block would exceed what one host block may take.
bool PlanDib(const graphics::Rect& rect, int32_t pixelBytes, DibLayout* layout) {
  const int64_t width = int64_t{rect.right} - rect.left;
  const int64_t height = int64_t{rect.bottom} - rect.top;
  uint64_t pixelRowBytes = 0;
  if (!CheckedProduct(width, pixelBytes, kMaxHostBlockBytes, &pixelRowBytes)) return false;
  const uint64_t rowBytes = PaddedRowBytes(pixelRowBytes);
  uint64_t imageBytes = 0;
  if (!CheckedProduct(static_cast<int64_t>(rowBytes), height, kMaxHostBlockBytes - kDibHeaderBytes, &imageBytes)) {
    return false;
  }
  *layout = DibLayout{static_cast<int32_t>(width), static_cast<int32_t>(height), static_cast<uint32_t>(rowBytes),
                      static_cast<uint32_t>(imageBytes), static_cast<size_t>(imageBytes + kDibHeaderBytes)};
  return true;
}

// Output row i takes source row h − 1 − i: the block is bottom-up. Only the three colour bytes of
// each pixel are written; padding and a fourth output byte keep the zero fill.
struct BottomUpCopy {
  uint8_t* rows;
  DibLayout layout;
  graphics::LockedRect locked;
  int32_t pixelBytes;
  int32_t sourceStep;
};

void CopyRowsBottomUp(void* context, uint32_t, uint32_t begin, uint32_t end) {
  const BottomUpCopy& copy = *static_cast<const BottomUpCopy*>(context);
  const DibLayout& layout = copy.layout;
  const bool packWords = copy.pixelBytes == 3 && copy.sourceStep == 4;
  for (int32_t i = static_cast<int32_t>(begin); i < static_cast<int32_t>(end); ++i) {
    uint8_t* out = copy.rows + static_cast<size_t>(i) * layout.rowBytes;
    const uint8_t* in = copy.locked.bits + static_cast<ptrdiff_t>(layout.height - 1 - i) * copy.locked.pitch;
    if (packWords) {
      dds::PackBgrxRowToBgr(in, out, static_cast<uint32_t>(layout.width));
      continue;
    }
    for (int32_t x = 0; x < layout.width; ++x) {
      std::memcpy(out, in, 3);
      out += copy.pixelBytes;
      in += copy.sourceStep;
    }
  }
}

}  // namespace

bool DecodePage(const ImageHandle& handle, const DecodeRequest& request, DecodeResult* result) {
  const graphics::Rect rect = ChooseSourceRect(handle, request);
  const int32_t pixelBytes = OutputPixelBytes(handle);
  // The rectangle is reported before anything can fail, so a failed decode still says what it tried.
  result->decodedRect = ToHostRect(rect);
  result->dib = nullptr;

  // A rectangle outside the image is refused here, before any allocation, rather than trusting
  // every platform's lock to refuse it.
  DibLayout layout{};
  if (!LiesWithinImage(rect, handle) || !PlanDib(rect, pixelBytes, &layout)) return false;

  graphics::Platform& platform = graphics::ActivePlatform();
  auto* block = static_cast<uint8_t*>(platform.GlobalAllocZeroed(layout.blockBytes));
  if (block == nullptr) return false;
  WriteDibHeader(block, layout.width, layout.height, 8 * pixelBytes, layout.imageBytes);

  graphics::LockedRect locked{};
  if (!graphics::Succeeded(handle.surface->LockRect(&locked, &rect, graphics::kLockReadOnly))) {
    platform.GlobalRelease(block);
    return false;
  }
  BottomUpCopy copy{block + kDibHeaderBytes, layout, locked, pixelBytes, SourcePixelBytes(handle)};
  // The block's fresh pages cost the kernel as much as the copy does; bands spread both.
  parallel::TheBandRunner().Run(static_cast<uint32_t>(layout.height), layout.rowBytes, CopyRowsBottomUp, &copy);
  handle.surface->UnlockRect();
  // From here on the block is the host's.
  result->dib = block;
  return true;
}

}  // namespace brellin
