// What DllCanUnloadNow answers from: the provider objects alive and the class factory's locks,
// and the module's own handle, for the path registration writes.
#pragma once

#include <windows.h>

namespace brellin::shell {

void ObjectCreated();
void ObjectDestroyed();
void LockModule(bool lock);
bool ModuleInUse();

void SetModuleInstance(HINSTANCE instance);
HINSTANCE ModuleInstance();

}  // namespace brellin::shell
