#include "plugin/module_instance.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace brellin {

namespace {
void* moduleInstance = nullptr;
}

void* ModuleInstance() { return moduleInstance; }

#if defined(_WIN32)

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  // Detaching releases nothing: the host calls IDP_Free for that.
  if (reason == DLL_PROCESS_ATTACH) moduleInstance = instance;
  return TRUE;
}

#else

// The shared object's load hook: its base address stands in for the instance handle.
__attribute__((constructor)) static void StoreModuleInstance() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&StoreModuleInstance), &info) != 0) moduleInstance = info.dli_fbase;
}

#endif

}  // namespace brellin
