// The 8-bit palette step of the BC6H decoder, shared by its scalar and SSE2 code.
#ifndef BRELLIN_GRAPHICS_DDS_BC6H_PALETTE_H
#define BRELLIN_GRAPHICS_DDS_BC6H_PALETTE_H

#include <cstdint>

namespace brellin {
namespace dds {

// Packed BGRA pixels (alpha 255) of the 8 (3-bit) or 16 (4-bit) weights between the unquantized
// endpoints e0 and e1 (red, green, blue), finished to half floats and reduced to 8 bits.
// Only on processors with SSE2 (see cpu_features.h).
// Instances: unsigned and signed, 3 and 4 bits.
template <bool kSigned, unsigned kIndexBits>
void BuildBc6hPaletteSse2(const int32_t* e0, const int32_t* e1, uint32_t* palette);

}  // namespace dds
}  // namespace brellin

#endif  // BRELLIN_GRAPHICS_DDS_BC6H_PALETTE_H
