#pragma once

#include "graphics/platform.h"

namespace brellin::graphics {

// What every shipped backend shares: our own DDS loader for the image operations and the
// operating system's global memory. Backends add the Direct3D object and the window.
class StandardPlatform : public Platform {
 public:
  HResult GetImageInfoFromFile(const char* path, ImageFileInfo* info) override;
  HResult GetImageInfoFromFileInMemory(const void* data, uint32_t size, ImageFileInfo* info) override;
  HResult LoadSurfaceFromFile(Surface* surface, const char* path) override;
  HResult LoadSurfaceFromFileInMemory(Surface* surface, const void* data, uint32_t size) override;
  HResult OpenImageFile(const char* path, ImageFile** file) override;
  void* GlobalAllocZeroed(size_t bytes) override;
  void GlobalRelease(void* block) override;

 protected:
  ~StandardPlatform() = default;
};

}  // namespace brellin::graphics
