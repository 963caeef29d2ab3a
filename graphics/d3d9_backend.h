#pragma once

#include "graphics/standard_platform.h"

namespace brellin::graphics {

// The Windows backend: the system's d3d9.dll for the Direct3D object, device and surfaces, and a
// hidden window of the module's own class.
class Direct3D9Platform final : public StandardPlatform {
 public:
  // Null when d3d9.dll cannot be loaded from the system directory or makes no object.
  Direct3D* CreateDirect3D(uint32_t sdkVersion) override;
  WindowHandle CreateHiddenWindow(InstanceHandle moduleInstance) override;
  void DestroyHiddenWindow(WindowHandle window) override;
};

// The system directory's d3d9.dll, loaded once and kept for the life of the process; null when
// it cannot be loaded. Never found through the DLL search path, so a d3d9.dll planted beside the
// host program or an image is not the one used.
void* SystemDirect3D9Module();

}  // namespace brellin::graphics
