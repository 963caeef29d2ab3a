#include "graphics/dds_surface.h"

#include "dds/codec.h"
#include "parallel/band_runner.h"

namespace brellin::graphics {

// On false, layout is left unset, so callers must test the result before using it.
bool SinkLayoutOf(int32_t format, dds::PixelLayout* layout) {
  if (format == kFormatR8G8B8) {
    *layout = dds::PixelLayout::kBgr;
    return true;
  }
  // The two differ only in whether the fourth byte counts as alpha, so one layout serves both.
  if (format == kFormatA8R8G8B8 || format == kFormatX8R8G8B8) {
    *layout = dds::PixelLayout::kBgrx;
    return true;
  }
  return false;
}

namespace {

thread_local dds::Status lastRefusal;

}  // namespace

HResult ToHResult(const dds::Status& status) {
  if (!status.ok()) lastRefusal = status;
  switch (status.code) {
    case dds::Outcome::kOk:
      return kOk;
    case dds::Outcome::kBadArgument:
    case dds::Outcome::kSinkMismatch:
      return kInvalidCall;
    default:
      return kInvalidData;
  }
}

ImageFileInfo ToImageFileInfo(const dds::TextureInfo& image) {
  return ImageFileInfo{image.width, image.height, image.depth, image.mipLevels, image.d3dFormat};
}

dds::Status LastRefusal() { return lastRefusal; }

void ForgetRefusal() { lastRefusal = dds::kOk; }

HResult ReadDdsImageInfo(const uint8_t* data, size_t size, ImageFileInfo* info) {
  return ReadDdsImageInfo(data, size, size, info);
}

HResult ReadDdsImageInfo(const uint8_t* head, size_t headSize, uint64_t fileSize, ImageFileInfo* info) {
  if (head == nullptr || headSize == 0 || info == nullptr) return kInvalidCall;
  dds::TextureInfo image;
  const dds::Status status = dds::ReadInfo(head, headSize, fileSize, &image);
  if (!status.ok()) return ToHResult(status);
  *info = ToImageFileInfo(image);
  return kOk;
}

HResult LoadDdsIntoSurface(Surface* surface, const uint8_t* data, size_t size) {
  if (surface == nullptr || data == nullptr || size == 0) return kInvalidCall;
  const SurfaceDescription target = surface->Describe();
  dds::PixelLayout layout;
  if (!SinkLayoutOf(target.format, &layout)) return kInvalidCall;
  dds::TextureInfo image;
  const dds::Status status = dds::ReadInfo(data, size, size, &image);
  if (!status.ok()) return ToHResult(status);
  if (target.width != image.width || target.height != image.height) return kInvalidCall;

  LockedRect locked{0, nullptr};
  HResult result = surface->LockRect(&locked, nullptr, 0);
  if (!Succeeded(result)) return result;
  const dds::PixelSink sink{locked.bits, locked.pitch, target.width, target.height, layout};
  const dds::Status decoded = dds::Decode(data, size, dds::Subresource{}, sink, &parallel::TheBandRunner());
  result = surface->UnlockRect();
  return decoded.ok() ? result : ToHResult(decoded);
}

}  // namespace brellin::graphics
