#pragma once

#include "graphics/standard_platform.h"

namespace brellin::graphics {

// The Windows backend: the system's d3d9.dll for the Direct3D object, device and surfaces.
class Direct3D9Platform final : public StandardPlatform {
 public:
  Direct3D* CreateDirect3D(uint32_t sdkVersion) override;
  WindowHandle CreateHiddenWindow() override;
  void DestroyHiddenWindow(WindowHandle window) override;
};

}  // namespace brellin::graphics
