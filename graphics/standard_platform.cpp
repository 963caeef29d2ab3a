#include "graphics/standard_platform.h"

#include "graphics/dds/dds_file.h"
#include "graphics/dds/dds_loader.h"
#include "graphics/global_memory.h"

namespace brellin::graphics {

HResult StandardPlatform::GetImageInfoFromFile(const char* path, ImageFileInfo* info) {
  if (path == nullptr || info == nullptr) return kInvalidCall;
  dds::FileBytes file;
  HResult result = dds::ReadFileHead(path, &file);
  if (!Succeeded(result)) return result;
  return dds::ReadImageInfo(file.data(), file.size(), file.fileSize(), info);
}

HResult StandardPlatform::GetImageInfoFromFileInMemory(const void* data, uint32_t size, ImageFileInfo* info) {
  if (data == nullptr || size == 0 || info == nullptr) return kInvalidCall;
  return dds::ReadImageInfo(static_cast<const uint8_t*>(data), size, info);
}

HResult StandardPlatform::LoadSurfaceFromFile(Surface* surface, const char* path) {
  if (path == nullptr || surface == nullptr) return kInvalidCall;
  dds::FileBytes file;
  HResult result = dds::ReadFileToLoad(path, &file);
  if (!Succeeded(result)) return result;
  return dds::LoadIntoSurface(surface, file.data(), file.size());
}

HResult StandardPlatform::LoadSurfaceFromFileInMemory(Surface* surface, const void* data, uint32_t size) {
  if (data == nullptr || size == 0 || surface == nullptr) return kInvalidCall;
  return dds::LoadIntoSurface(surface, static_cast<const uint8_t*>(data), size);
}

void* StandardPlatform::GlobalAllocZeroed(size_t bytes) { return AllocateGlobalBlock(bytes); }

void StandardPlatform::GlobalRelease(void* block) { ReleaseGlobalBlock(block); }

}  // namespace brellin::graphics
