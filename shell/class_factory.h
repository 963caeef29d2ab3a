// The class object DllGetClassObject hands out: it makes providers and keeps the module loaded
// while locked.
#pragma once

#include <objbase.h>
#include <windows.h>

namespace brellin::shell {

HRESULT GetProviderClassFactory(REFIID riid, void** object);

}  // namespace brellin::shell
