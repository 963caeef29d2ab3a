// The 8-bit palette step of the BC6H decoder, shared by its scalar and SSE2 code.
#pragma once

#include <cstdint>

namespace brellin::dds {

// The palettes of a block's regions, 16 packed BGRA pixels (alpha 255) apart: for each region
// r, the 8 (two regions, 3-bit indices) or 16 (one region, 4-bit indices) weights between the
// unquantized endpoints 2r and 2r + 1 (red, green, blue), finished to half floats and reduced to
// 8 bits. Only on processors with SSE2 (see cpu_features.h).
template <bool kSigned, unsigned kRegions>
void BuildBc6hPalettesSse2(const int32_t (*endpoints)[3], uint32_t* palettes);

}  // namespace brellin::dds

