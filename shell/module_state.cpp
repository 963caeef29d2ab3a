#include "shell/module_state.h"

#include <atomic>

namespace brellin::shell {

namespace {

// Objects may be released on any thread of a multithreaded caller.
std::atomic<long> objects{0};
std::atomic<long> locks{0};
HINSTANCE moduleInstance = nullptr;

}  // namespace

void ObjectCreated() { objects.fetch_add(1); }
void ObjectDestroyed() { objects.fetch_sub(1); }
void LockModule(bool lock) { locks.fetch_add(lock ? 1 : -1); }
bool ModuleInUse() { return objects.load() != 0 || locks.load() != 0; }

void SetModuleInstance(HINSTANCE instance) { moduleInstance = instance; }
HINSTANCE ModuleInstance() { return moduleInstance; }

}  // namespace brellin::shell
