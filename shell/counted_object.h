// The reference count of every object the server hands out, and its part in the module's count
// of live objects that DllCanUnloadNow answers from: an object counts from its making to its
// last Release, on whatever thread that comes.
#pragma once

#include <windows.h>

#include <atomic>

#include "shell/module_state.h"

namespace brellin::shell {

class CountedObject {
 public:
  CountedObject(const CountedObject&) = delete;
  CountedObject& operator=(const CountedObject&) = delete;

 protected:
  CountedObject() { ObjectCreated(); }
  virtual ~CountedObject() { ObjectDestroyed(); }

  ULONG AddReference() { return ++references_; }
  ULONG ReleaseReference() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> references_{1};
};

}  // namespace brellin::shell
