// Index fields of BC6H and BC7 blocks: 16 texel indices, where each subset's anchor texel is
// stored with its (always zero) top bit left out.
#ifndef BRELLIN_GRAPHICS_DDS_BPTC_INDICES_H
#define BRELLIN_GRAPHICS_DDS_BPTC_INDICES_H

#include <cstdint>

#include "graphics/dds/bit_reader.h"

namespace brellin {
namespace dds {

// Reads the index field at bit pos: indexBits (2..4) bits a texel, less one bit for each of the
// anchorCount texels in anchors (ascending, at most 3). Returns the field's length in bits.
inline unsigned ReadIndices(const BlockBits& bits, unsigned pos, unsigned indexBits,
                            const unsigned* anchors, unsigned anchorCount, uint8_t indices[16]) {
  const unsigned length = 16 * indexBits - anchorCount;
  uint64_t field = bits.Get64(pos, length);
  // Put the missing zero bits back so that every index has the same width.
  for (unsigned i = 0; i < anchorCount; ++i) {
    const unsigned top = anchors[i] * indexBits + indexBits - 1;
    const uint64_t below = field & ((uint64_t(1) << top) - 1);
    field = (field >> top) << (top + 1) | below;
  }
  // Eight indices fit in 32 bits: split so the loops shift 32-bit values.
  const unsigned halfBits = 8 * indexBits;
  uint32_t low = uint32_t(field & ((uint64_t(1) << halfBits) - 1));
  uint32_t high = uint32_t(field >> halfBits);
  const uint32_t mask = (1u << indexBits) - 1;
  for (int i = 0; i < 8; ++i) {
    indices[i] = uint8_t(low & mask);
    indices[i + 8] = uint8_t(high & mask);
    low >>= indexBits;
    high >>= indexBits;
  }
  return length;
}

}  // namespace dds
}  // namespace brellin

#endif  // BRELLIN_GRAPHICS_DDS_BPTC_INDICES_H
