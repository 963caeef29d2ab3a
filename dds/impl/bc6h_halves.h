// The half-float stage of the BC6H decoder, for callers that want the values before they are
// reduced to 8 bits (and for tests that compare them with other decoders).
#pragma once

#include <cstdint>

namespace brellin::dds {

// Decodes one BC6H block into 16 texels of red, green, blue half floats (48 values, row-major).
// Reserved modes give zeros.
void DecodeBc6hBlockHalves(const uint8_t* block, bool isSigned, uint16_t* halves);

}  // namespace brellin::dds

