// BC7 blocks: 8 modes told apart by the position of the lowest set bit of the first byte.
// Endpoints (with p-bits) are widened to 8 bits by bit replication and interpolated as
// ((64 - w) * e0 + w * e1 + 32) >> 6 with the 2-, 3- or 4-bit weight tables.
//
// Each mode is its own template instance so that every field position is a constant. Colours are
// interpolated two channels at a time: blue and red in one 32-bit word (16-bit lanes), green and
// alpha in another, laid out so that ORing them gives the packed BGRA pixel.
#include <cstring>
#include <utility>

#include "dds/impl/bit_reader.h"
#include "dds/impl/block_decoders.h"
#include "dds/impl/bptc_indices.h"
#include "dds/impl/bptc_tables.h"
#include "dds/impl/pixel_store.h"

namespace brellin::dds {
namespace {

struct Bc7Mode {
  unsigned subsets;
  unsigned partitionBits;
  unsigned rotationBits;
  unsigned indexSelectionBits;
  unsigned colourBits;
  unsigned alphaBits;
  unsigned endpointPBits;  // one p-bit per endpoint
  unsigned sharedPBits;    // one p-bit per subset
  unsigned indexBits;
  unsigned secondaryIndexBits;
};

constexpr Bc7Mode kModes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

// Reads count consecutive fields of `width` bits from bit kPos on, as constant-position reads.
template <unsigned kPos, unsigned kWidth, size_t... kI>
void ReadFields(const BlockBits& bits, uint32_t* out, std::index_sequence<kI...>) {
  ((out[kI] = bits.Get(kPos + unsigned(kI) * kWidth, kWidth)), ...);
}

template <unsigned kBits>
uint32_t Widen(uint32_t value) {
  static_assert(kBits >= 4 && kBits <= 8, "widening replicates the top bits once");
  return value << (8 - kBits) | value >> (2 * kBits - 8);
}

template <unsigned kIndexBits>
constexpr uint32_t Weight(size_t k) {
  return kIndexBits == 2 ? kWeights2[k] : kIndexBits == 3 ? kWeights3[k] : kWeights4[k];
}

// Packed BGRA pixels of one endpoint pair (as blue|red and green|alpha lane pairs), one per index.
// (64 - w) * e0 + w * e1 + 32 = 64 * e0 + 32 + w * (e1 - e0): every lane ends in 0..16352, so the
// lanes never carry into each other even though e1 - e0 borrows across them. Unrolled, so every
// weight is a constant.
template <unsigned kIndexBits, size_t... kK>
void BuildPalette(uint32_t blueRed0, uint32_t greenAlpha0, uint32_t blueRed1, uint32_t greenAlpha1, uint32_t* palette,
                  std::index_sequence<kK...>) {
  const uint32_t baseBr = 64 * blueRed0 + 0x00200020u, deltaBr = blueRed1 - blueRed0;
  const uint32_t baseGa = 64 * greenAlpha0 + 0x00200020u, deltaGa = greenAlpha1 - greenAlpha0;
  ((palette[kK] = ((baseBr + Weight<kIndexBits>(kK) * deltaBr) >> 6 & 0x00FF00FFu) |
                  ((baseGa + Weight<kIndexBits>(kK) * deltaGa) >> 6 & 0x00FF00FFu) << 8),
   ...);
}

template <unsigned kIndexBits>
void BuildPalette(uint32_t blueRed0, uint32_t greenAlpha0, uint32_t blueRed1, uint32_t greenAlpha1, uint32_t* palette) {
  BuildPalette<kIndexBits>(blueRed0, greenAlpha0, blueRed1, greenAlpha1, palette,
                           std::make_index_sequence<(1u << kIndexBits)>());
}

// Index field of kBits a texel with the anchor texels' missing top bits put back; the result
// has 16 * kBits bits.
template <unsigned kBits, typename Word>
Word WidenAnchors(Word field, const unsigned* anchors, unsigned count) {
  for (unsigned i = 0; i < count; ++i) field = InsertZeroBit(field, anchors[i] * kBits + kBits - 1);
  return field;
}

// Where each field of one mode lies, in bits from the block's first.
template <unsigned kModeNumber>
struct Bc7Fields {
  static constexpr Bc7Mode kMode = kModes[kModeNumber];
  static constexpr unsigned kEndpoints = 2 * kMode.subsets;
  static constexpr unsigned kPartitionPos = kModeNumber + 1;
  static constexpr unsigned kRotationPos = kPartitionPos + kMode.partitionBits;
  static constexpr unsigned kSelectionPos = kRotationPos + kMode.rotationBits;
  static constexpr unsigned kColourPos = kSelectionPos + kMode.indexSelectionBits;
  static constexpr unsigned kAlphaPos = kColourPos + 3 * kEndpoints * kMode.colourBits;
  static constexpr unsigned kPBitPos = kAlphaPos + kEndpoints * kMode.alphaBits;
  static constexpr unsigned kPBitCount = kMode.endpointPBits ? kEndpoints : kMode.sharedPBits ? kMode.subsets : 0;
  static constexpr unsigned kIndexPos = kPBitPos + kPBitCount;
  static constexpr unsigned kIndexLength = 16 * kMode.indexBits - kMode.subsets;
  static constexpr unsigned kSecondaryPos = kIndexPos + kIndexLength;
  static constexpr unsigned kColourPrecision = kMode.colourBits + (kPBitCount ? 1 : 0);
  static constexpr unsigned kAlphaPrecision = kMode.alphaBits ? kMode.alphaBits + (kPBitCount ? 1 : 0) : 0;
};

// The endpoints, widened to 8 bits with their p-bits and rotated, as blue|red and green|alpha.
template <unsigned kModeNumber>
void ReadEndpoints(const BlockBits& bits, unsigned rotation, uint32_t* blueRed, uint32_t* greenAlpha) {
  using F = Bc7Fields<kModeNumber>;
  constexpr Bc7Mode kMode = F::kMode;
  using Endpoints = std::make_index_sequence<F::kEndpoints>;
  // Channel values, channel-major as stored: red, green, blue, alpha.
  uint32_t values[4][6];
  ReadFields<F::kColourPos, kMode.colourBits>(bits, values[0], Endpoints());
  ReadFields<F::kColourPos + F::kEndpoints * kMode.colourBits, kMode.colourBits>(bits, values[1], Endpoints());
  ReadFields<F::kColourPos + 2 * F::kEndpoints * kMode.colourBits, kMode.colourBits>(bits, values[2], Endpoints());
  if constexpr (kMode.alphaBits != 0) ReadFields<F::kAlphaPos, kMode.alphaBits>(bits, values[3], Endpoints());
  uint32_t pBits[6] = {0, 0, 0, 0, 0, 0};
  if constexpr (F::kPBitCount != 0) {
    ReadFields<F::kPBitPos, 1>(bits, pBits, std::make_index_sequence<F::kPBitCount>());
  }
  for (unsigned e = 0; e < F::kEndpoints; ++e) {
    uint32_t channel[4];
    const uint32_t p = kMode.endpointPBits ? pBits[e] : pBits[e / 2];  // shared: one per subset
    const unsigned shift = F::kPBitCount ? 1 : 0;
    for (unsigned c = 0; c < 3; ++c) channel[c] = Widen<F::kColourPrecision>(values[c][e] << shift | p);
    if constexpr (kMode.alphaBits != 0) {
      channel[3] = Widen<F::kAlphaPrecision>(values[3][e] << shift | p);
    } else {
      channel[3] = 255;
    }
    // Rotation swaps alpha with red, green or blue after interpolation; every channel is
    // interpolated alike, so swapping the endpoints first gives the same pixels.
    if (kMode.rotationBits != 0 && rotation != 0) {
      const uint32_t t = channel[rotation - 1];
      channel[rotation - 1] = channel[3];
      channel[3] = t;
    }
    blueRed[e] = channel[2] | channel[0] << 16;
    greenAlpha[e] = channel[1] | channel[3] << 16;
  }
}

// Modes with one index a texel: each texel's index into the palette of its subset.
template <unsigned kModeNumber>
void WriteSubsetTexels(const BlockBits& bits, const uint32_t* blueRed, const uint32_t* greenAlpha, uint8_t* tile) {
  using F = Bc7Fields<kModeNumber>;
  constexpr Bc7Mode kMode = F::kMode;
  const unsigned partition = bits.Get(F::kPartitionPos, kMode.partitionBits);
  uint32_t palette[3][16];
  for (unsigned s = 0; s < kMode.subsets; ++s) {
    BuildPalette<kMode.indexBits>(blueRed[2 * s], greenAlpha[2 * s], blueRed[2 * s + 1], greenAlpha[2 * s + 1],
                                  palette[s]);
  }
  // Anchor texels: 0, then the partition's ones in texel order.
  unsigned anchors[3] = {0, 0, 0};
  uint32_t subsetOf = 0;  // 2 bits a texel
  if (kMode.subsets == 2) {
    anchors[1] = kAnchor2[partition];
    subsetOf = kPartitions2[partition];
  } else if (kMode.subsets == 3) {
    const unsigned second = kAnchor3Second[partition], third = kAnchor3Third[partition];
    anchors[1] = second < third ? second : third;
    anchors[2] = second < third ? third : second;
    subsetOf = kPartitions3[partition];
  }
  // Up to 32 bits of indices in one word, else 64.
  using Word = typename std::conditional<16 * kMode.indexBits <= 32, uint32_t, uint64_t>::type;
  const Word field =
      WidenAnchors<kMode.indexBits, Word>(Word(bits.Get64(F::kIndexPos, F::kIndexLength)), anchors, kMode.subsets);
  constexpr unsigned kHalf = 8 * kMode.indexBits;
  uint32_t low = uint32_t(field) & uint32_t((uint64_t(1) << kHalf) - 1);
  uint32_t high = uint32_t(uint64_t(field) >> kHalf);
  uint32_t subsetHigh = subsetOf >> 16;
  constexpr uint32_t kMask = (1u << kMode.indexBits) - 1;
  const uint32_t* flat = palette[0];
  for (int i = 0; i < 8; ++i) {
    StorePixel(tile + 4 * i, flat[(subsetOf & 3) * 16 + (low & kMask)]);
    StorePixel(tile + 32 + 4 * i, flat[(subsetHigh & 3) * 16 + (high & kMask)]);
    low >>= kMode.indexBits;
    high >>= kMode.indexBits;
    subsetOf >>= 2;
    subsetHigh >>= 2;
  }
}

// Modes 4 and 5: one subset, separate colour and alpha indices (2 and 3 bits, or 2 and 2). The
// index selection bit of mode 4 makes the 3-bit indices drive colour instead of alpha.
template <unsigned kModeNumber>
void WriteSeparateIndexTexels(const BlockBits& bits, unsigned rotation, const uint32_t* blueRed,
                              const uint32_t* greenAlpha, uint8_t* tile) {
  using F = Bc7Fields<kModeNumber>;
  constexpr unsigned kBits1 = F::kMode.indexBits, kBits2 = F::kMode.secondaryIndexBits;
  const unsigned selection = bits.Get(F::kSelectionPos, F::kMode.indexSelectionBits);
  const unsigned anchor0 = 0;
  const uint64_t primary = WidenAnchors<kBits1, uint64_t>(bits.Get64(F::kIndexPos, F::kIndexLength), &anchor0, 1);
  const uint64_t secondary =
      WidenAnchors<kBits2, uint64_t>(bits.Get64(F::kSecondaryPos, 16 * kBits2 - 1), &anchor0, 1);
  uint32_t palette1[16], palette2[16];
  BuildPalette<kBits1>(blueRed[0], greenAlpha[0], blueRed[1], greenAlpha[1], palette1);
  BuildPalette<kBits2>(blueRed[0], greenAlpha[0], blueRed[1], greenAlpha[1], palette2);
  // The byte the alpha index drives: alpha, or the channel rotated into alpha's place.
  static const uint32_t kAlphaDriven[4] = {0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  const uint32_t alphaMask = kAlphaDriven[rotation];
  // Primary indices drive colour unless selection says otherwise.
  const uint32_t mask1 = selection ? alphaMask : ~alphaMask;
  uint32_t a = uint32_t(primary), b = uint32_t(secondary);
  uint32_t aHigh = uint32_t(primary >> (8 * kBits1)), bHigh = uint32_t(secondary >> (8 * kBits2));
  for (int i = 0; i < 8; ++i) {
    StorePixel(tile + 4 * i,
               (palette1[a & ((1u << kBits1) - 1)] & mask1) | (palette2[b & ((1u << kBits2) - 1)] & ~mask1));
    StorePixel(tile + 32 + 4 * i,
               (palette1[aHigh & ((1u << kBits1) - 1)] & mask1) | (palette2[bHigh & ((1u << kBits2) - 1)] & ~mask1));
    a >>= kBits1;
    b >>= kBits2;
    aHigh >>= kBits1;
    bHigh >>= kBits2;
  }
}

// Out of line, a function a mode, as before the split: folded into one, the eight modes cost 1 %
// more instructions (callgrind, the benchmark's BC7 file).
template <unsigned kModeNumber>
[[gnu::noinline]] void DecodeMode(const uint8_t* block, uint8_t* tile) {
  using F = Bc7Fields<kModeNumber>;
  const BlockBits bits(block);
  const unsigned rotation = bits.Get(F::kRotationPos, F::kMode.rotationBits);
  uint32_t blueRed[6], greenAlpha[6];
  ReadEndpoints<kModeNumber>(bits, rotation, blueRed, greenAlpha);
  if constexpr (F::kMode.secondaryIndexBits == 0) {
    WriteSubsetTexels<kModeNumber>(bits, blueRed, greenAlpha, tile);
  } else {
    WriteSeparateIndexTexels<kModeNumber>(bits, rotation, blueRed, greenAlpha, tile);
  }
}

}  // namespace

void DecodeBc7Block(const uint8_t* block, uint8_t* tile) {
  const unsigned first = block[0];
  if (first & 0x01) return DecodeMode<0>(block, tile);
  if (first & 0x02) return DecodeMode<1>(block, tile);
  if (first & 0x04) return DecodeMode<2>(block, tile);
  if (first & 0x08) return DecodeMode<3>(block, tile);
  if (first & 0x10) return DecodeMode<4>(block, tile);
  if (first & 0x20) return DecodeMode<5>(block, tile);
  if (first & 0x40) return DecodeMode<6>(block, tile);
  if (first & 0x80) return DecodeMode<7>(block, tile);
  std::memset(tile, 0, 64);  // reserved mode: transparent black
}

}  // namespace brellin::dds
