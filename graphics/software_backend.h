#pragma once

#include "graphics/standard_platform.h"

namespace brellin::graphics {

// A portable backend: a Direct3D object with a fixed X8R8G8B8 display and system-memory surfaces
// of formats 20, 21 and 22. It needs no window, so it makes none.
class SoftwarePlatform final : public StandardPlatform {
 public:
  static constexpr int32_t kDisplayFormat = kFormatX8R8G8B8;

  Direct3D* CreateDirect3D(uint32_t sdkVersion) override;
  WindowHandle CreateHiddenWindow(InstanceHandle) override { return nullptr; }
  void DestroyHiddenWindow(WindowHandle) override {}
};

// A system-memory surface of our own, rows 4-byte aligned. Null when the size is refused or the
// memory cannot be had.
Surface* CreateSoftwareSurface(uint32_t width, uint32_t height, int32_t format);

}  // namespace brellin::graphics
