/*
 * Makes the COM class factory through which callers create thumbnail providers.
 * GetProviderClassFactory builds a factory and asks it for the wanted interface; CreateInstance
 * then hands each request to CreateThumbnailProvider. A living factory counts as a module object,
 * and LockServer moves a separate lock count.
 */
#include "shell/class_factory.h"

#include <objbase.h>

#include <atomic>
#include <new>

#include "shell/counted_object.h"
#include "shell/module_state.h"
#include "shell/thumbnail_provider.h"

namespace brellin::shell {

namespace {

class ClassFactory final : public IClassFactory, private CountedObject {
 public:

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return AddReference(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseReference(); }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return CreateThumbnailProvider(riid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    LockModule(lock != FALSE);
    return S_OK;
  }

 private:
  ~ClassFactory() override = default;
};

}  // namespace

HRESULT GetProviderClassFactory(REFIID riid, void** object) {
  auto* factory = new (std::nothrow) ClassFactory;
  if (factory == nullptr) return E_OUTOFMEMORY;
  const HRESULT result = factory->QueryInterface(riid, object);
  // Drops the reference the factory was born with. On success the count goes 1, 2, 1 and the
  // caller owns the rest; for a refused riid it goes 1, 0 and the factory is deleted here.
  factory->Release();
  return result;
}

}  // namespace brellin::shell
