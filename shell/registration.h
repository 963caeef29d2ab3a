// The server's registration: the rows of shell/registry.tsv, compiled into the DLL as a resource,
// written with the module's path, and removed again value by value. All under
// HKEY_LOCAL_MACHINE, so registering and removing need an administrator.
#pragma once

#include <windows.h>

#include <string>

namespace brellin::shell {

// The module's whole path, which may be longer than MAX_PATH.
HRESULT ModulePath(HMODULE module, std::wstring* path);

HRESULT RegisterServer(HMODULE module, const wchar_t* modulePath);
HRESULT UnregisterServer(HMODULE module);

}  // namespace brellin::shell
