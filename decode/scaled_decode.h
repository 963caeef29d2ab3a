#pragma once

#include "abi/host_records.h"
#include "image/image_handle.h"

namespace brellin {

// Scales the page or a rectangle into the handle's line buffer at once; the steps hand out lines,
// each once. A start that fails leaves its session Failed, which hands out no line. The handle
// has a surface.
bool StartScaledDecode(ImageHandle* handle, const DecodeRequest& request, ScaledDecodeInfo* info);
bool NextScaledLine(ImageHandle* handle, LineRecord* line);
void StopScaledDecode(ImageHandle* handle);

}  // namespace brellin
