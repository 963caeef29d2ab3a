// The IUnknown of every object the server hands out: a table of the interfaces it answers to
// (each IID with the base that answers it) searched by QueryInterface, and the counted references
// of CountedObject behind AddRef and Release; its making, and the guard of its methods.
#pragma once

#include <windows.h>
#include <unknwn.h>

#include <new>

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

// Nothing thrown may cross into the caller: an allocation refused is a failure like any other.
template <typename Work>
HRESULT Guarded(Work work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

// A new object handed out as the interface riid asks for: the caller's reference is its only one,
// and it goes at once when it has no such interface.
template <typename Object>
HRESULT MakeObject(REFIID riid, void** object) {
  auto* made = new (std::nothrow) Object;
  if (made == nullptr) return E_OUTOFMEMORY;
  const HRESULT result = made->QueryInterface(riid, object);
  made->Release();
  return result;
}

}  // namespace brellin::shell
