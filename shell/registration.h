// The provider's registration, per user under HKEY_CURRENT_USER\Software\Classes, so installing
// needs no administrator: the class with its in-process server, and the thumbnail handler entry
// of .dds. Removal takes away exactly that.
#pragma once

#include <windows.h>

namespace brellin::shell {

HRESULT RegisterProvider(const wchar_t* modulePath);
HRESULT UnregisterProvider();

}  // namespace brellin::shell
