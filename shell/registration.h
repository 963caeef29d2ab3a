// The server's registration: the rows of shell/registry.tsv, compiled into the DLL as a resource,
// written with the module's path, and removed again value by value. All under
// HKEY_LOCAL_MACHINE, so registering and removing need an administrator.
#pragma once

#include <windows.h>

namespace brellin::shell {

HRESULT RegisterServer(HMODULE module, const wchar_t* modulePath);
HRESULT UnregisterServer(HMODULE module);

}  // namespace brellin::shell
