// SSSE3 texel writer of the BC3 decoder: each row of four texels is one byte
// shuffle of the palette. Only on processors with SSSE3 (see cpu_features.h).
#ifndef BRELLIN_GRAPHICS_DDS_BC1_BC3_SSSE3_H
#define BRELLIN_GRAPHICS_DDS_BC1_BC3_SSSE3_H

#include <cstdint>

namespace brellin {
namespace dds {

// The 16 texels of 2-bit colour indices (one byte a row) into the four packed colours, with the
// alpha of an 8-byte interpolated alpha block (BC3) ORed in; the colours' alpha bytes must be 0.
void WriteColourAlphaRowsSsse3(const uint8_t* alphaBlock, const uint8_t* indexBytes, const uint32_t* palette,
                               uint8_t* tile);

}  // namespace dds
}  // namespace brellin

#endif  // BRELLIN_GRAPHICS_DDS_BC1_BC3_SSSE3_H
