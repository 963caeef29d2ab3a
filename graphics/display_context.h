// The module-wide display context: the hidden window, the Direct3D object, one device, and the
// desktop's pixel format with its bit depth. Built by IDP_Init, torn down by IDP_Free.
#pragma once

#include <cstdint>

#include "graphics/platform.h"

namespace brellin::graphics {

struct DisplayContext {
  WindowHandle window = nullptr;
  Direct3D* direct3d = nullptr;
  Device* device = nullptr;  // null: no usable context
  int32_t displayFormat = 0;
  int32_t displayBitDepth = 0;
};

// The one context of the module. Read by image opening without a lock; IDP_Init and IDP_Free
// must not overlap any other call.
DisplayContext& TheDisplayContext();

// True when the context is complete. A context that exists already is given up first.
// Whatever a failing build made stays until FreeDisplayContext. The hidden window's class is
// registered under moduleInstance.
bool InitDisplayContext(InstanceHandle moduleInstance);
void FreeDisplayContext();

}  // namespace brellin::graphics
