/*
 * Turns a DDS file's bytes into image facts or into the pixels of a surface. Each path checks its
 * pointers, then has DescribeImage parse the bytes into an ImageDescription, and goes on only if
 * that succeeded. The load compares this description with the surface, locks it, and passes both
 * to the block writer or the row writer.
 */
#include "graphics/dds/dds_loader.h"

#include "graphics/dds/dds_image.h"
#include "graphics/dds/dds_rows.h"
#include "graphics/dds/dds_tiles.h"
#include "graphics/float_controls.h"

namespace brellin::dds {

using graphics::HResult;
using graphics::kInvalidCall;
using graphics::kOk;
using graphics::Succeeded;

// With the whole file in memory, one size stands for both the bytes at hand and the file.
HResult ReadImageInfo(const uint8_t* data, size_t size, graphics::ImageFileInfo* info) {
  return ReadImageInfo(data, size, size, info);
}

HResult ReadImageInfo(const uint8_t* head, size_t headSize, uint64_t fileSize, graphics::ImageFileInfo* info) {
  if (head == nullptr || headSize == 0 || info == nullptr) return kInvalidCall;
  ImageDescription description;
  const HResult result = DescribeImage(head, headSize, fileSize, &description);
  if (!Succeeded(result)) return result;
  const ImageLayout& layout = description.layout;
  *info = graphics::ImageFileInfo{layout.width, layout.height, layout.depth, layout.mipLevels,
                                  description.format.d3dFormat};
  return kOk;
}

HResult BytesToLoad(const uint8_t* head, size_t headSize, uint64_t fileSize, uint64_t* bytes) {
  if (head == nullptr || headSize == 0 || bytes == nullptr) return kInvalidCall;
  ImageDescription description;
  const HResult result = DescribeImage(head, headSize, fileSize, &description);
  // On failure the caller's value is left as it was.
  if (Succeeded(result)) *bytes = description.layout.endOffset;
  return result;
}

HResult LoadIntoSurface(graphics::Surface* surface, const uint8_t* data, size_t size) {
  if (surface == nullptr || data == nullptr || size == 0) return kInvalidCall;
  // BC6H's SSE2 palettes raise the inexact flag; the caller's flags stay as they were.
  const graphics::KeepFloatControls keep;
  const graphics::SurfaceDescription target = surface->Describe();
  const int bytesPerPixel = graphics::BytesPerPixel(target.format);
  if (bytesPerPixel == 0) return kInvalidCall;
  ImageDescription description;
  HResult result = DescribeImage(data, size, size, &description);
  if (!Succeeded(result)) return result;
  if (target.width != description.layout.width || target.height != description.layout.height) return kInvalidCall;

  graphics::LockedRect locked{0, nullptr};
  result = surface->LockRect(&locked, nullptr, 0);
  if (!Succeeded(result)) return result;
  // A row must fit in the pitch: 100 pixels of 3 bytes need at least 300. A negative pitch fails
  // here too, so the writers can step downwards through memory. The lock is already held, so this
  // exit has to release it.
  if (locked.bits == nullptr || locked.pitch < static_cast<int64_t>(target.width) * bytesPerPixel) {
    surface->UnlockRect();
    return kInvalidCall;
  }
  if (IsBlockDecoder(description.format.decoder)) {
    WriteBlockImage(description, data, locked, bytesPerPixel);
  } else {
    WriteRowImage(description, data, locked, bytesPerPixel);
  }
  // The writers return nothing, so the unlock alone decides the result from here.
  return surface->UnlockRect();
}

}  // namespace brellin::dds
