#include "graphics/d3d9_backend.h"

namespace brellin::graphics {

Direct3D* Direct3D9Platform::CreateDirect3D(uint32_t) { return nullptr; }

WindowHandle Direct3D9Platform::CreateHiddenWindow() { return nullptr; }

void Direct3D9Platform::DestroyHiddenWindow(WindowHandle) {}

}  // namespace brellin::graphics
