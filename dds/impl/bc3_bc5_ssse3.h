// SSSE3 texel writers of the BC3, BC4 and BC5 decoders: palettes and indices are expanded to
// bytes in vectors, and each row of four texels is put together with byte shuffles. Only on
// processors with SSSE3 (see cpu_features.h).
#pragma once

#include <cstdint>

namespace brellin::dds {

// The 16 texels of 2-bit colour indices (one byte a row) into the four packed colours, with the
// alpha of an 8-byte interpolated alpha block (BC3) ORed in; the colours' alpha bytes must be 0.
void WriteColourAlphaRowsSsse3(const uint8_t* alphaBlock, const uint8_t* indexBytes, const uint32_t* palette,
                               uint8_t* tile);

// BC4 (greenBlock null) and BC5 texels of unsigned 8-byte red and green blocks: blue 0, alpha 255.
void WriteUnsignedRedGreenSsse3(const uint8_t* redBlock, const uint8_t* greenBlock, uint8_t* tile);

// BC4 texels of an unsigned 8-byte block as grey: the value in red, green and blue, alpha 255.
void WriteUnsignedGreySsse3(const uint8_t* block, uint8_t* tile);

}  // namespace brellin::dds

