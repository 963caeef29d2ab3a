// BC7 blocks: 8 modes told apart by the position of the lowest set bit of the first byte.
// Endpoints (with p-bits) are widened to 8 bits by bit replication and interpolated as
// ((64 - w) * e0 + w * e1 + 32) >> 6 with the 2-, 3- or 4-bit weight tables.
#include <cstring>

#include "graphics/dds/bit_reader.h"
#include "graphics/dds/block_decoders.h"
#include "graphics/dds/bptc_indices.h"
#include "graphics/dds/bptc_tables.h"

namespace brellin {
namespace dds {
namespace {

struct Bc7Mode {
  uint8_t subsets;
  uint8_t partitionBits;
  uint8_t rotationBits;
  uint8_t indexSelectionBits;
  uint8_t colourBits;
  uint8_t alphaBits;
  uint8_t endpointPBits;  // one p-bit per endpoint
  uint8_t sharedPBits;    // one p-bit per subset
  uint8_t indexBits;
  uint8_t secondaryIndexBits;
};

const Bc7Mode kModes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0},
    {3, 6, 0, 0, 5, 0, 0, 0, 2, 0}, {2, 6, 0, 0, 7, 0, 1, 0, 2, 0},
    {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

// Channel order of the endpoint arrays; the tile stores blue, green, red, alpha.
enum Channel { kRed, kGreen, kBlue, kAlpha };

const uint8_t* WeightsFor(unsigned indexBits) {
  return indexBits == 2 ? kWeights2 : indexBits == 3 ? kWeights3 : kWeights4;
}

uint32_t Widen(uint32_t value, unsigned bits) {
  const uint32_t high = value << (8 - bits);
  return high | high >> bits;
}

// Interpolated BGRA pixels of one endpoint pair, one per index value.
void BuildPalette(const uint32_t* e0, const uint32_t* e1, unsigned indexBits,
                  uint8_t palette[16][4]) {
  const uint8_t* weights = WeightsFor(indexBits);
  const unsigned count = 1u << indexBits;
  for (unsigned k = 0; k < count; ++k) {
    const uint32_t w = weights[k], v = 64 - w;
    palette[k][0] = uint8_t((v * e0[kBlue] + w * e1[kBlue] + 32) >> 6);
    palette[k][1] = uint8_t((v * e0[kGreen] + w * e1[kGreen] + 32) >> 6);
    palette[k][2] = uint8_t((v * e0[kRed] + w * e1[kRed] + 32) >> 6);
    palette[k][3] = uint8_t((v * e0[kAlpha] + w * e1[kAlpha] + 32) >> 6);
  }
}

void SortAnchors(unsigned* anchors, unsigned count) {
  if (count == 3 && anchors[1] > anchors[2]) {
    const unsigned t = anchors[1];
    anchors[1] = anchors[2];
    anchors[2] = t;
  }
}

}  // namespace

void DecodeBc7Block(const uint8_t* block, uint8_t* tile) {
  const unsigned first = block[0];
  if (first == 0) {  // reserved mode: transparent black
    std::memset(tile, 0, 64);
    return;
  }
  unsigned modeNumber = 0;
  while (!(first >> modeNumber & 1)) ++modeNumber;
  const Bc7Mode& mode = kModes[modeNumber];
  const BlockBits bits(block);

  unsigned pos = modeNumber + 1;
  const unsigned partition = bits.Get(pos, mode.partitionBits);
  pos += mode.partitionBits;
  const unsigned rotation = bits.Get(pos, mode.rotationBits);
  pos += mode.rotationBits;
  const unsigned indexSelection = bits.Get(pos, mode.indexSelectionBits);
  pos += mode.indexSelectionBits;

  // Endpoints: all reds, then greens, blues and alphas, each in endpoint order.
  const unsigned endpointCount = 2u * mode.subsets;
  uint32_t endpoints[6][4];
  for (unsigned c = kRed; c <= kBlue; ++c) {
    for (unsigned e = 0; e < endpointCount; ++e) {
      endpoints[e][c] = bits.Get(pos, mode.colourBits);
      pos += mode.colourBits;
    }
  }
  for (unsigned e = 0; e < endpointCount; ++e) {
    endpoints[e][kAlpha] = bits.Get(pos, mode.alphaBits);
    pos += mode.alphaBits;
  }
  unsigned colourBits = mode.colourBits, alphaBits = mode.alphaBits;
  if (mode.endpointPBits || mode.sharedPBits) {
    for (unsigned e = 0; e < endpointCount; ++e) {
      // A shared p-bit serves both endpoints of a subset.
      const unsigned bit = mode.endpointPBits ? pos + e : pos + e / 2;
      const uint32_t p = bits.Get(bit, 1);
      for (unsigned c = kRed; c <= kAlpha; ++c) endpoints[e][c] = endpoints[e][c] << 1 | p;
    }
    pos += mode.endpointPBits ? endpointCount : mode.subsets;
    ++colourBits;
    if (alphaBits) ++alphaBits;
  }
  for (unsigned e = 0; e < endpointCount; ++e) {
    for (unsigned c = kRed; c <= kBlue; ++c) endpoints[e][c] = Widen(endpoints[e][c], colourBits);
    endpoints[e][kAlpha] = alphaBits ? Widen(endpoints[e][kAlpha], alphaBits) : 255;
    // Rotation swaps alpha with a colour channel; swapping the endpoints first gives the same
    // result because every channel is interpolated alike.
    if (rotation) {
      const unsigned c = rotation - 1;  // 1: red, 2: green, 3: blue
      const uint32_t t = endpoints[e][c];
      endpoints[e][c] = endpoints[e][kAlpha];
      endpoints[e][kAlpha] = t;
    }
  }

  unsigned anchors[3] = {0, 0, 0};
  uint32_t subsetOf = 0;  // 2 bits a texel
  if (mode.subsets == 2) {
    anchors[1] = kAnchor2[partition];
    subsetOf = kPartitions2[partition];
  } else if (mode.subsets == 3) {
    anchors[1] = kAnchor3Second[partition];
    anchors[2] = kAnchor3Third[partition];
    subsetOf = kPartitions3[partition];
  }
  SortAnchors(anchors, mode.subsets);

  uint8_t indices[16];
  pos += ReadIndices(bits, pos, mode.indexBits, anchors, mode.subsets, indices);

  if (!mode.secondaryIndexBits) {
    uint8_t palette[3][16][4];
    for (unsigned s = 0; s < mode.subsets; ++s)
      BuildPalette(endpoints[2 * s], endpoints[2 * s + 1], mode.indexBits, palette[s]);
    for (int i = 0; i < 16; ++i) {
      std::memcpy(tile + 4 * i, palette[subsetOf & 3][indices[i]], 4);
      subsetOf >>= 2;
    }
    return;
  }

  // Modes 4 and 5: one subset, separate colour and alpha indices. The index selection bit
  // makes the 3-bit field of mode 4 drive colour instead of alpha.
  uint8_t secondary[16];
  ReadIndices(bits, pos, mode.secondaryIndexBits, anchors, 1, secondary);
  const uint8_t* colourIndices = indexSelection ? secondary : indices;
  const uint8_t* alphaIndices = indexSelection ? indices : secondary;
  const unsigned colourIndexBits = indexSelection ? mode.secondaryIndexBits : mode.indexBits;
  const unsigned alphaIndexBits = indexSelection ? mode.indexBits : mode.secondaryIndexBits;
  uint8_t colourPalette[16][4], alphaPalette[16][4];
  BuildPalette(endpoints[0], endpoints[1], colourIndexBits, colourPalette);
  BuildPalette(endpoints[0], endpoints[1], alphaIndexBits, alphaPalette);
  // The byte that the alpha index drives: alpha, or the channel rotated into alpha's place.
  static const uint8_t kAlphaDrivenByte[4] = {3, 2, 1, 0};
  const unsigned alphaByte = kAlphaDrivenByte[rotation];
  for (int i = 0; i < 16; ++i) {
    std::memcpy(tile + 4 * i, colourPalette[colourIndices[i]], 4);
    tile[4 * i + alphaByte] = alphaPalette[alphaIndices[i]][alphaByte];
  }
}

}  // namespace dds
}  // namespace brellin
