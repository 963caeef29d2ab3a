// The names of the DXGI formats, for people: "NV12" for 103.
#pragma once

#include <cstdint>

namespace brellin::dds {

// The name without its "DXGI_FORMAT_" prefix, or null for a code no DXGI format has.
const char* DxgiFormatName(uint32_t dxgiFormat);

}  // namespace brellin::dds
