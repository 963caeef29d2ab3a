// The display context's hidden window on Windows: the focus and device window Direct3D 9 asks for.
#pragma once

#include "graphics/platform.h"

namespace brellin::graphics {

constexpr wchar_t kHiddenWindowClass[] = L"BrellinWnd";

// A hidden overlapped window of the module's own class, or null. The class is registered under
// the module's instance on the first call and stays registered for the life of the process;
// later calls reuse it.
WindowHandle CreateHiddenWindowWin32(InstanceHandle moduleInstance);
void DestroyHiddenWindowWin32(WindowHandle window);

}  // namespace brellin::graphics
