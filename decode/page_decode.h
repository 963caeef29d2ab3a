#pragma once

#include "abi/host_records.h"
#include "image/image_handle.h"

namespace brellin {

// The whole page or a crop rectangle as a bottom-up 24-bit DIB block that the host then owns.
bool DecodePage(const ImageHandle& handle, const DecodeRequest& request, DecodeResult* result);

}  // namespace brellin
