// Explorer's property handler for .dds (IInitializeWithStream, IPropertyStore, read only): the
// dimensions, the bits a stored pixel takes and the format's name ("BC7_UNORM_SRGB") for the
// details pane and columns, from the headers alone.
#pragma once

#include <windows.h>

namespace brellin::shell {

HRESULT CreatePropertyHandler(REFIID riid, void** object);

}  // namespace brellin::shell
