#include "graphics/standard_platform.h"

#include "graphics/dds_file.h"
#include "graphics/dds_surface.h"
#include "graphics/global_memory.h"

namespace brellin::graphics {

HResult StandardPlatform::GetImageInfoFromFile(const char* path, ImageFileInfo* info) {
  if (path == nullptr || info == nullptr) return kInvalidCall;
  return ReadDdsFileInfo(path, info);
}

HResult StandardPlatform::OpenImageFile(const char* path, ImageFile** file) {
  if (path == nullptr || file == nullptr) return kInvalidCall;
  return OpenDdsFile(path, file);
}

HResult StandardPlatform::GetImageInfoFromFileInMemory(const void* data, uint32_t size, ImageFileInfo* info) {
  if (data == nullptr || size == 0 || info == nullptr) return kInvalidCall;
  return ReadDdsImageInfo(static_cast<const uint8_t*>(data), size, info);
}

HResult StandardPlatform::LoadSurfaceFromFile(Surface* surface, const char* path) {
  if (path == nullptr || surface == nullptr) return kInvalidCall;
  return LoadDdsFileIntoSurface(surface, path);
}

HResult StandardPlatform::LoadSurfaceFromFileInMemory(Surface* surface, const void* data, uint32_t size) {
  if (data == nullptr || size == 0 || surface == nullptr) return kInvalidCall;
  return LoadDdsIntoSurface(surface, static_cast<const uint8_t*>(data), size);
}

void* StandardPlatform::GlobalAllocZeroed(size_t bytes) { return AllocateGlobalBlock(bytes); }

void StandardPlatform::GlobalRelease(void* block) { ReleaseGlobalBlock(block); }

}  // namespace brellin::graphics
