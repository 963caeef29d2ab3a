#include "image/open_image.h"

#include <new>

#include "abi/status_code.h"
#include "graphics/display_context.h"
#include "graphics/hresult.h"

namespace brellin {

namespace {

// The one thing the two sources differ in: where the information and the pixels are read from.
// A path is opened once, for both.
struct ImageSource {
  graphics::ImageFile* file;  // null for a memory source
  const void* data;
  uint32_t dataSize;

  graphics::HResult ReadInfo(graphics::Platform& platform, graphics::ImageFileInfo* info) const {
    return file != nullptr ? file->GetInfo(info) : platform.GetImageInfoFromFileInMemory(data, dataSize, info);
  }
  graphics::HResult Load(graphics::Platform& platform, graphics::Surface* surface) const {
    return file != nullptr ? file->LoadSurface(surface) : platform.LoadSurfaceFromFileInMemory(surface, data, dataSize);
  }
};

// Invalid call means the loader would not take the request; everything else, invalid data
// included, means the image could not be decoded. A load failing otherwise (out of memory, not
// implemented) would leave a surface that does not hold the image, which every decode after
// opening relies on, so it fails the opening as well.
int32_t LoadFailureStatus(graphics::HResult result) {
  return result == graphics::kInvalidCall ? LoadRejected : ImageError;
}

void DiscardHandle(ImageHandle* handle) {
  if (handle->surface != nullptr) handle->surface->Release();
  delete handle;
}

int32_t Open(const ImageSource& source, ImageHandle** opened) {
  const graphics::DisplayContext& context = graphics::TheDisplayContext();
  if (context.device == nullptr) return NotInitialised;

  graphics::Platform& platform = graphics::ActivePlatform();
  graphics::ImageFileInfo fileInfo{};
  if (!graphics::Succeeded(source.ReadInfo(platform, &fileInfo))) return ImageError;

  // Out of memory for the handle must not throw into the host; no code belongs to it, and the
  // image cannot be read, so it reports as an image error.
  auto* handle = new (std::nothrow) ImageHandle;
  if (handle == nullptr) return ImageError;
  handle->width = static_cast<int32_t>(fileInfo.width);
  handle->height = static_cast<int32_t>(fileInfo.height);
  handle->sourceBitCount = context.displayBitDepth;
  handle->reportedBitCount = 24;
  handle->surfaceFormat = context.displayFormat;

  // The device refuses sizes it cannot make, so the information's size needs no check of its own.
  graphics::Surface* surface = nullptr;
  const graphics::HResult created = context.device->CreateOffscreenPlainSurface(
      fileInfo.width, fileInfo.height, handle->surfaceFormat, graphics::kPoolSystemMemory, &surface);
  if (!graphics::Succeeded(created) || surface == nullptr) {
    delete handle;
    return DisplayDeviceError;
  }
  handle->surface = surface;

  const graphics::HResult loaded = source.Load(platform, surface);
  if (!graphics::Succeeded(loaded)) {
    DiscardHandle(handle);
    return LoadFailureStatus(loaded);
  }
  *opened = handle;
  return Ok;
}

}  // namespace

int32_t OpenImage(const OpenRequest* request, ImageHandle** handle) {
  // A buffer is used only when it has bytes; then the path is not even looked at.
  if (request->data != nullptr && request->dataSize != 0) {
    return OpenImageFromMemory(request->data, request->dataSize, handle);
  }
  return OpenImageFromFile(request->path, handle);
}

int32_t OpenImageFromFile(const char* path, ImageHandle** handle) {
  if (graphics::TheDisplayContext().device == nullptr) return NotInitialised;
  if (path == nullptr) return ImageError;  // no buffer and no path: nothing to read
  graphics::ImageFile* file = nullptr;
  if (!graphics::Succeeded(graphics::ActivePlatform().OpenImageFile(path, &file)) || file == nullptr) {
    return ImageError;
  }
  const int32_t status = Open(ImageSource{file, nullptr, 0}, handle);
  file->Release();  // the handle keeps the surface; the file is never read again
  return status;
}

int32_t OpenImageFromMemory(const void* data, uint32_t dataSize, ImageHandle** handle) {
  return Open(ImageSource{nullptr, data, dataSize}, handle);
}

void CloseImage(ImageHandle* handle) {
  if (handle->surface != nullptr) handle->surface->Release();
  // A scaled decode that was never stopped ends here.
  handle->scaled.End();
  delete handle;
}

void FillImageInfo(const ImageHandle& handle, uint32_t formatId, ImageInfo* info) {
  info->formatId = formatId;
  info->width = handle.width;
  info->height = handle.height;
  info->bitCount = handle.reportedBitCount;
  info->one = 1;
  info->alsoOne = 1;
}

void FillPageInfo(const ImageHandle& handle, PageInfo* info) {
  info->width = handle.width;
  info->height = handle.height;
  info->bitCount = handle.reportedBitCount;
  info->one = 1;
}

}  // namespace brellin
