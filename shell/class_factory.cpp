#include "shell/class_factory.h"

#include <objbase.h>

#include <atomic>
#include <new>

#include "shell/com_object.h"
#include "shell/module_state.h"
#include "shell/clsid.h"
#include "shell/property_handler.h"
#include "shell/thumbnail_provider.h"
#include "shell/wic_decoder.h"

namespace brellin::shell {

namespace {

using Create = HRESULT (*)(REFIID riid, void** object);

// The classes the server makes, by their identifiers.
struct ServedClass {
  const CLSID* clsid;
  Create create;
};
constexpr ServedClass kClasses[] = {
    {&kProviderClsid, CreateThumbnailProvider},
    {&kDecoderClsid, CreateWicDecoder},
    {&kPropertyHandlerClsid, CreatePropertyHandler},
};

class ClassFactory final : public ComObject<ClassFactory, IClassFactory> {
 public:
  explicit ClassFactory(Create create) : create_(create) {}

  static inline const InterfaceEntry kInterfaces[] = {{IID_IClassFactory, 0}};

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return create_(riid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    LockModule(lock != FALSE);
    return S_OK;
  }

 private:
  ~ClassFactory() override = default;

  Create create_;
};

}  // namespace

HRESULT GetClassFactory(REFCLSID clsid, REFIID riid, void** object) {
  const ServedClass* served = nullptr;
  for (const ServedClass& candidate : kClasses) {
    if (*candidate.clsid == clsid) served = &candidate;
  }
  if (served == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) ClassFactory(served->create);
  if (factory == nullptr) return E_OUTOFMEMORY;
  const HRESULT result = factory->QueryInterface(riid, object);
  factory->Release();
  return result;
}

}  // namespace brellin::shell
