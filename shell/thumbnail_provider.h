// The provider Explorer creates for each .dds file: initialised with the file's stream (so Windows
// may run it in its isolated surrogate process), then asked for one bitmap of at most cx × cx.
#pragma once

#include <objbase.h>
#include <windows.h>

namespace brellin::shell {

// A new provider's interface riid in *object, or E_OUTOFMEMORY / E_NOINTERFACE.
HRESULT CreateThumbnailProvider(REFIID riid, void** object);

}  // namespace brellin::shell
