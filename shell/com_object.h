// The IUnknown of every object the server hands out: a table of the interfaces it answers to
// (each IID with the base that answers it) searched by QueryInterface, and the counted references
// of CountedObject behind AddRef and Release.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include "shell/counted_object.h"

namespace brellin::shell {

// One IID an object answers to, and which of its interfaces answers it: the index of that
// interface in ComObject's list. IUnknown needs no entry: the first interface answers it.
struct InterfaceEntry {
  const IID& iid;
  unsigned base;
};

// Derived names its table as `static inline const InterfaceEntry kInterfaces[]`.
template <typename Derived, typename... Interfaces>
class ComObject : public Interfaces..., private CountedObject {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) final {
    if (object == nullptr) return E_POINTER;
    IUnknown* const bases[] = {static_cast<IUnknown*>(static_cast<Interfaces*>(this))...};
    IUnknown* found = riid == __uuidof(IUnknown) ? bases[0] : nullptr;
    for (const InterfaceEntry& entry : Derived::kInterfaces) {
      if (found == nullptr && riid == entry.iid) found = bases[entry.base];
    }
    *object = found;
    if (found == nullptr) return E_NOINTERFACE;
    found->AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() final { return AddReference(); }
  ULONG STDMETHODCALLTYPE Release() final { return ReleaseReference(); }

 protected:
  ComObject() = default;
};

}  // namespace brellin::shell
