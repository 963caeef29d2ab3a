// The in-process server's five exports. Every one answers an HRESULT; nothing thrown leaves them.
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "shell/class_factory.h"
#include "shell/module_state.h"
#include "shell/registration.h"

using namespace brellin::shell;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    SetModuleInstance(instance);
    // DllMain does nothing when threads come and go, so those calls are switched off.
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  return GetClassFactory(clsid, riid, object);
}

// S_FALSE keeps the DLL loaded while an object lives or a lock is held.
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return ModuleInUse() ? S_FALSE : S_OK; }

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
  try {
    std::wstring path;
    HRESULT result = ModulePath(ModuleInstance(), &path);
    if (FAILED(result)) return result;
    result = RegisterServer(ModuleInstance(), path.c_str());
    if (SUCCEEDED(result)) SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return result;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
  try {
    const HRESULT result = UnregisterServer(ModuleInstance());
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    return result;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}
