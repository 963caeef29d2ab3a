// Tables shared by the BC6H and BC7 decoders: partitions, anchor texels, interpolation weights.
#pragma once

#include <cstdint>

namespace brellin::dds {

// Subset of each texel (row-major), 2 bits a texel from the low bits up, for the 64 two-subset
// and 64 three-subset partitions. BC6H uses the first 32 two-subset partitions.
extern const uint32_t kPartitions2[64];
extern const uint32_t kPartitions3[64];

// Anchor texel (its index is stored with one bit less) of subset 1 in two-subset partitions,
// and of subsets 1 and 2 in three-subset partitions. Texel 0 anchors subset 0 everywhere.
extern const uint8_t kAnchor2[64];
extern const uint8_t kAnchor3Second[64];
extern const uint8_t kAnchor3Third[64];

// 6-bit interpolation weights of 2-, 3- and 4-bit indices. Defined here so that the decoders'
// unrolled palettes (scalar and SSE2) fold each weight into a constant.
inline constexpr uint8_t kWeights2[4] = {0, 21, 43, 64};
inline constexpr uint8_t kWeights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
inline constexpr uint8_t kWeights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

}  // namespace brellin::dds

