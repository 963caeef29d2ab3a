// The format a header's code names: a FourCC of the legacy pixel format, or the DXGI format of
// the DX10 extension.
#pragma once

#include <cstdint>

#include "dds/formats.h"

namespace brellin::dds {

// False for codes the codec does not read.
bool FormatOfFourCc(uint32_t fourCc, Format* format);
bool FormatOfDxgi(uint32_t dxgiFormat, Format* format);

}  // namespace brellin::dds
