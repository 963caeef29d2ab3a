#pragma once

#include "image/image_handle.h"
#include "plugin/brellin.h"

namespace brellin {

// The whole page or a crop rectangle as a bottom-up 24-bit DIB block that the host then owns.
bool DecodePage(const ImageHandle& handle, const DecodeRequest& request, DecodeResult* result);

}  // namespace brellin
