// The class objects DllGetClassObject hands out, one for each class of the server (the thumbnail
// provider, the WIC decoder, the property handler): each makes its objects and keeps the module
// loaded while locked.
#pragma once

#include <objbase.h>
#include <windows.h>

namespace brellin::shell {

// CLASS_E_CLASSNOTAVAILABLE for a class the server does not make.
HRESULT GetClassFactory(REFCLSID clsid, REFIID riid, void** object);

}  // namespace brellin::shell
