// The half-float stage of the BC6H decoder, for callers that want the values before they are
// reduced to 8 bits (and for tests that compare them with other decoders).
#ifndef BRELLIN_DDS_BC6H_HALVES_H
#define BRELLIN_DDS_BC6H_HALVES_H

#include <cstdint>

namespace brellin {
namespace dds {

// Decodes one BC6H block into 16 texels of red, green, blue half floats (48 values, row-major).
// Reserved modes give zeros.
void DecodeBc6hBlockHalves(const uint8_t* block, bool isSigned, uint16_t* halves);

}  // namespace dds
}  // namespace brellin

#endif  // BRELLIN_DDS_BC6H_HALVES_H
