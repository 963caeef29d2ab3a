#pragma once

namespace brellin {

// The module's instance handle, stored when the module is loaded and never changed afterwards.
void* ModuleInstance();

}  // namespace brellin
