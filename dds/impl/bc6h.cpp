// BC6H blocks (UF16 and SF16): 14 modes with one or two regions, endpoints stored either
// directly or as deltas from the first one, unquantized to 16 bits, interpolated, then scaled
// by 31/64 (unsigned) or 31/32 (signed) into half floats. The 8-bit output clamps each half to
// 0..1 and rounds v * 255 half up (HalfToByte, looked up in half_bytes.h); alpha is always 255.
//
// Each mode and signedness is its own template instance, so that every bit position and shift
// is a constant.
#include <array>
#include <cstring>
#include <utility>

#include "dds/impl/bc6h_halves.h"
#include "dds/impl/bc6h_palette.h"
#include "dds/impl/bit_reader.h"
#include "dds/impl/block_decoders.h"
#include "dds/impl/bptc_indices.h"
#include "dds/impl/bptc_tables.h"
#include "base/cpu_features.h"
#include "dds/impl/half_bytes.h"
#include "dds/impl/pixel_store.h"

namespace brellin::dds {
namespace {

// A run of consecutive block bits that lands in one endpoint field. Fields are numbered
// endpoint * 3 + channel (red, green, blue) for endpoints 0..3; region 0 uses endpoints 0 and 1,
// region 1 endpoints 2 and 3. Reversed runs put the block's first bit into the field's highest
// bit of the run.
struct FieldRun {
  uint8_t field;
  uint8_t shift;
  uint8_t count;
  uint8_t reversed;
};

// Where a mode's endpoint bits are, after the mode field.
struct Bc6hMode {
  uint8_t runCount;
  FieldRun runs[22];
};

struct Bc6hShape {
  uint8_t transformed;  // endpoints 1..3 are deltas from endpoint 0
  uint8_t regions;
  uint8_t endpointBits;
  uint8_t deltaBits[3];
};

// Bit layouts in the order of kModeShapes, from the ARB_texture_compression_bptc table of block
// formats, checked bit for bit against Pillow's BcnDecode.c. The mode field itself is skipped.
constexpr Bc6hMode kModes[14] = {
    {19,
     {{7, 4, 1, 0},
      {8, 4, 1, 0},
      {11, 4, 1, 0},
      {0, 0, 10, 0},
      {1, 0, 10, 0},
      {2, 0, 10, 0},
      {3, 0, 5, 0},
      {10, 4, 1, 0},
      {7, 0, 4, 0},
      {4, 0, 5, 0},
      {11, 0, 1, 0},
      {10, 0, 4, 0},
      {5, 0, 5, 0},
      {11, 1, 1, 0},
      {8, 0, 4, 0},
      {6, 0, 5, 0},
      {11, 2, 1, 0},
      {9, 0, 5, 0},
      {11, 3, 1, 0}}},  // mode 0
    {21, {{7, 5, 1, 0},  {10, 4, 2, 0}, {0, 0, 7, 0}, {11, 0, 2, 0}, {8, 4, 1, 0},  {1, 0, 7, 0},
          {8, 5, 1, 0},  {11, 2, 1, 0}, {7, 4, 1, 0}, {2, 0, 7, 0},  {11, 3, 1, 0}, {11, 5, 1, 0},
          {11, 4, 1, 0}, {3, 0, 6, 0},  {7, 0, 4, 0}, {4, 0, 6, 0},  {10, 0, 4, 0}, {5, 0, 6, 0},
          {8, 0, 4, 0},  {6, 0, 6, 0},  {9, 0, 6, 0}}},  // mode 1
    {18,
     {{0, 0, 10, 0},
      {1, 0, 10, 0},
      {2, 0, 10, 0},
      {3, 0, 5, 0},
      {0, 10, 1, 0},
      {7, 0, 4, 0},
      {4, 0, 4, 0},
      {1, 10, 1, 0},
      {11, 0, 1, 0},
      {10, 0, 4, 0},
      {5, 0, 4, 0},
      {2, 10, 1, 0},
      {11, 1, 1, 0},
      {8, 0, 4, 0},
      {6, 0, 5, 0},
      {11, 2, 1, 0},
      {9, 0, 5, 0},
      {11, 3, 1, 0}}},  // mode 2
    {20, {{0, 0, 10, 0}, {1, 0, 10, 0}, {2, 0, 10, 0}, {3, 0, 4, 0}, {0, 10, 1, 0}, {10, 4, 1, 0}, {7, 0, 4, 0},
          {4, 0, 5, 0},  {1, 10, 1, 0}, {10, 0, 4, 0}, {5, 0, 4, 0}, {2, 10, 1, 0}, {11, 1, 1, 0}, {8, 0, 4, 0},
          {6, 0, 4, 0},  {11, 0, 1, 0}, {11, 2, 1, 0}, {9, 0, 4, 0}, {7, 4, 1, 0},  {11, 3, 1, 0}}},  // mode 6
    {19,
     {{0, 0, 10, 0},
      {1, 0, 10, 0},
      {2, 0, 10, 0},
      {3, 0, 4, 0},
      {0, 10, 1, 0},
      {8, 4, 1, 0},
      {7, 0, 4, 0},
      {4, 0, 4, 0},
      {1, 10, 1, 0},
      {11, 0, 1, 0},
      {10, 0, 4, 0},
      {5, 0, 5, 0},
      {2, 10, 1, 0},
      {8, 0, 4, 0},
      {6, 0, 4, 0},
      {11, 1, 2, 0},
      {9, 0, 4, 0},
      {11, 4, 1, 0},
      {11, 3, 1, 0}}},  // mode 10
    {19,
     {{0, 0, 9, 0},
      {8, 4, 1, 0},
      {1, 0, 9, 0},
      {7, 4, 1, 0},
      {2, 0, 9, 0},
      {11, 4, 1, 0},
      {3, 0, 5, 0},
      {10, 4, 1, 0},
      {7, 0, 4, 0},
      {4, 0, 5, 0},
      {11, 0, 1, 0},
      {10, 0, 4, 0},
      {5, 0, 5, 0},
      {11, 1, 1, 0},
      {8, 0, 4, 0},
      {6, 0, 5, 0},
      {11, 2, 1, 0},
      {9, 0, 5, 0},
      {11, 3, 1, 0}}},  // mode 14
    {18,
     {{0, 0, 8, 0},
      {10, 4, 1, 0},
      {8, 4, 1, 0},
      {1, 0, 8, 0},
      {11, 2, 1, 0},
      {7, 4, 1, 0},
      {2, 0, 8, 0},
      {11, 3, 2, 0},
      {3, 0, 6, 0},
      {7, 0, 4, 0},
      {4, 0, 5, 0},
      {11, 0, 1, 0},
      {10, 0, 4, 0},
      {5, 0, 5, 0},
      {11, 1, 1, 0},
      {8, 0, 4, 0},
      {6, 0, 6, 0},
      {9, 0, 6, 0}}},  // mode 18
    {21, {{0, 0, 8, 0},  {11, 0, 1, 0}, {8, 4, 1, 0},  {1, 0, 8, 0},  {7, 5, 1, 0},  {7, 4, 1, 0},
          {2, 0, 8, 0},  {10, 5, 1, 0}, {11, 4, 1, 0}, {3, 0, 5, 0},  {10, 4, 1, 0}, {7, 0, 4, 0},
          {4, 0, 6, 0},  {10, 0, 4, 0}, {5, 0, 5, 0},  {11, 1, 1, 0}, {8, 0, 4, 0},  {6, 0, 5, 0},
          {11, 2, 1, 0}, {9, 0, 5, 0},  {11, 3, 1, 0}}},  // mode 22
    {21, {{0, 0, 8, 0},  {11, 1, 1, 0}, {8, 4, 1, 0},  {1, 0, 8, 0}, {8, 5, 1, 0},  {7, 4, 1, 0},
          {2, 0, 8, 0},  {11, 5, 1, 0}, {11, 4, 1, 0}, {3, 0, 5, 0}, {10, 4, 1, 0}, {7, 0, 4, 0},
          {4, 0, 5, 0},  {11, 0, 1, 0}, {10, 0, 4, 0}, {5, 0, 6, 0}, {8, 0, 4, 0},  {6, 0, 5, 0},
          {11, 2, 1, 0}, {9, 0, 5, 0},  {11, 3, 1, 0}}},  // mode 26
    {22, {{0, 0, 6, 0},  {10, 4, 1, 0}, {11, 0, 2, 0}, {8, 4, 1, 0}, {1, 0, 6, 0},  {7, 5, 1, 0},
          {8, 5, 1, 0},  {11, 2, 1, 0}, {7, 4, 1, 0},  {2, 0, 6, 0}, {10, 5, 1, 0}, {11, 3, 1, 0},
          {11, 5, 1, 0}, {11, 4, 1, 0}, {3, 0, 6, 0},  {7, 0, 4, 0}, {4, 0, 6, 0},  {10, 0, 4, 0},
          {5, 0, 6, 0},  {8, 0, 4, 0},  {6, 0, 6, 0},  {9, 0, 6, 0}}},                                // mode 30
    {6, {{0, 0, 10, 0}, {1, 0, 10, 0}, {2, 0, 10, 0}, {3, 0, 10, 0}, {4, 0, 10, 0}, {5, 0, 10, 0}}},  // mode 3
    {9,
     {{0, 0, 10, 0},
      {1, 0, 10, 0},
      {2, 0, 10, 0},
      {3, 0, 9, 0},
      {0, 10, 1, 0},
      {4, 0, 9, 0},
      {1, 10, 1, 0},
      {5, 0, 9, 0},
      {2, 10, 1, 0}}},  // mode 7
    {9,
     {{0, 0, 10, 0},
      {1, 0, 10, 0},
      {2, 0, 10, 0},
      {3, 0, 8, 0},
      {0, 10, 2, 1},
      {4, 0, 8, 0},
      {1, 10, 2, 1},
      {5, 0, 8, 0},
      {2, 10, 2, 1}}},  // mode 11
    {9,
     {{0, 0, 10, 0},
      {1, 0, 10, 0},
      {2, 0, 10, 0},
      {3, 0, 4, 0},
      {0, 10, 6, 1},
      {4, 0, 4, 0},
      {1, 10, 6, 1},
      {5, 0, 4, 0},
      {2, 10, 6, 1}}},  // mode 15
};

constexpr Bc6hShape kModeShapes[14] = {
    {1, 2, 10, {5, 5, 5}}, {1, 2, 7, {6, 6, 6}},  {1, 2, 11, {5, 4, 4}},    {1, 2, 11, {4, 5, 4}},
    {1, 2, 11, {4, 4, 5}}, {1, 2, 9, {5, 5, 5}},  {1, 2, 8, {6, 5, 5}},     {1, 2, 8, {5, 6, 5}},
    {1, 2, 8, {5, 5, 6}},  {0, 2, 6, {6, 6, 6}},  {0, 1, 10, {10, 10, 10}}, {1, 1, 11, {9, 9, 9}},
    {1, 1, 12, {8, 8, 8}}, {1, 1, 16, {4, 4, 4}},
};

// Mode number (low 2 bits when below 2, else low 5 bits) to index in kModes; -1 is reserved.
int ModeIndex(unsigned low5) {
  if ((low5 & 3) < 2) return int(low5 & 3);
  static const int8_t kIndexOf5Bit[32] = {
      0, 1, 2, 10, 0, 1, 3, 11, 0, 1, 4, 12, 0, 1, 5, 13, 0, 1, 6, -1, 0, 1, 7, -1, 0, 1, 8, -1, 0, 1, 9, -1,
  };
  return kIndexOf5Bit[low5];
}

constexpr unsigned RunStart(unsigned mode, unsigned run) {
  unsigned pos = mode < 2 ? 2 : 5;
  for (unsigned r = 0; r < run; ++r) pos += kModes[mode].runs[r].count;
  return pos;
}

template <unsigned kCount>
uint32_t ReverseBits(uint32_t value) {
  uint32_t out = 0;
  for (unsigned i = 0; i < kCount; ++i) out |= (value >> i & 1) << (kCount - 1 - i);
  return out;
}

template <unsigned kMode, size_t kRun>
void ApplyRun(const BlockBits& bits, uint32_t* fields) {
  constexpr FieldRun kR = kModes[kMode].runs[kRun];
  uint32_t value = bits.Get(RunStart(kMode, kRun), kR.count);
  if constexpr (kR.reversed != 0) value = ReverseBits<kR.count>(value);
  fields[kR.field] |= value << kR.shift;
}

template <unsigned kMode, size_t... kRuns>
void ExtractFields(const BlockBits& bits, uint32_t* fields, std::index_sequence<kRuns...>) {
  (ApplyRun<kMode, kRuns>(bits, fields), ...);
}

template <unsigned kBits>
int32_t SignExtend(uint32_t value) {
  constexpr uint32_t kSign = 1u << (kBits - 1);
  return int32_t((value & ((kSign << 1) - 1)) ^ kSign) - int32_t(kSign);
}

// Masks instead of branches: the values of random-looking data are unpredictable.
inline uint32_t MaskIf(bool condition) { return 0u - uint32_t(condition); }

template <unsigned kBits, bool kSigned>
int32_t Unquantize(int32_t x) {
  if constexpr (!kSigned) {
    if constexpr (kBits >= 15) return x;
    // x == 0 gives 0, all ones gives 0xFFFF (the formula's value there is below 0x10000).
    const uint32_t scaled = uint32_t((x << 15) + 0x4000) >> (kBits - 1);
    return int32_t((scaled & ~MaskIf(x == 0)) | (0xFFFFu & MaskIf(x == (1 << kBits) - 1)));
  } else {
    if constexpr (kBits >= 16) return x;
    const int32_t sign = x >> 31;  // 0 or -1
    const int32_t magnitude = (x ^ sign) - sign;
    const uint32_t saturated = MaskIf(magnitude >= (1 << (kBits - 1)) - 1);
    uint32_t scaled = uint32_t((magnitude << 15) + 0x4000) >> (kBits - 1);
    scaled = ((scaled & ~saturated) | (0x7FFFu & saturated)) & ~MaskIf(magnitude == 0);
    return (int32_t(scaled) ^ sign) - sign;
  }
}

// Endpoint e > 0, channel c: sign extension (deltas and signed formats), the inverse transform
// (wrapping at the endpoint precision) and unquantization.
template <unsigned kMode, bool kSigned, unsigned kE, unsigned kC>
int32_t DecodeOtherEndpoint(const uint32_t* fields, const int32_t* base) {
  constexpr Bc6hShape kShape = kModeShapes[kMode];
  constexpr unsigned kEpb = kShape.endpointBits;
  const uint32_t raw = fields[3 * kE + kC];
  int32_t value = (kShape.transformed || kSigned) ? SignExtend<kShape.deltaBits[kC]>(raw) : int32_t(raw);
  if constexpr (kShape.transformed != 0) {
    const uint32_t wrapped = uint32_t(value + base[kC]) & ((1u << kEpb) - 1);
    value = kSigned ? SignExtend<kEpb>(wrapped) : int32_t(wrapped);
  }
  return Unquantize<kEpb, kSigned>(value);
}

template <unsigned kMode, bool kSigned, size_t... kI>
void DecodeOtherEndpoints(const uint32_t* fields, const int32_t* base, int32_t endpoints[4][3],
                          std::index_sequence<kI...>) {
  ((endpoints[kI / 3 + 1][kI % 3] = DecodeOtherEndpoint<kMode, kSigned, kI / 3 + 1, kI % 3>(fields, base)), ...);
}

// Endpoints, unquantized: [endpoint][red, green, blue]. Fully unrolled: loops whose length
// depends on the mode would mispredict on every mode change.
template <unsigned kMode, bool kSigned>
void DecodeEndpoints(const BlockBits& bits, int32_t endpoints[4][3]) {
  constexpr unsigned kEpb = kModeShapes[kMode].endpointBits;
  constexpr unsigned kCount = 2u * kModeShapes[kMode].regions;
  uint32_t fields[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ExtractFields<kMode>(bits, fields, std::make_index_sequence<kModes[kMode].runCount>());
  const int32_t base[3] = {kSigned ? SignExtend<kEpb>(fields[0]) : int32_t(fields[0]),
                           kSigned ? SignExtend<kEpb>(fields[1]) : int32_t(fields[1]),
                           kSigned ? SignExtend<kEpb>(fields[2]) : int32_t(fields[2])};
  endpoints[0][0] = Unquantize<kEpb, kSigned>(base[0]);
  endpoints[0][1] = Unquantize<kEpb, kSigned>(base[1]);
  endpoints[0][2] = Unquantize<kEpb, kSigned>(base[2]);
  DecodeOtherEndpoints<kMode, kSigned>(fields, base, endpoints, std::make_index_sequence<3 * (kCount - 1)>());
}

// The index field at the end of the block, re-widened at the anchor texels so that every index
// has the same width: texels 0-7 in low, 8-15 in high.
template <unsigned kRegions>
void ReadIndexWords(const BlockBits& bits, unsigned anchor1, uint32_t* low, uint32_t* high) {
  constexpr unsigned kBits = kRegions == 2 ? 3 : 4;
  constexpr unsigned kPos = kRegions == 2 ? 82 : 65;
  uint64_t field = InsertZeroBit(bits.Get64(kPos, 16 * kBits - kRegions), kBits - 1);
  if (kRegions == 2) field = InsertZeroBit(field, anchor1 * kBits + kBits - 1);
  *low = uint32_t(field) & ((uint32_t(1) << (8 * kBits - 1) << 1) - 1);
  *high = uint32_t(field >> (8 * kBits));
}

// ((64 - w) * a + w * b + 32) >> 6 written as a + ((b - a) * w + 32) >> 6 (the same floor).
inline int32_t Interpolate(int32_t a, int32_t delta, int32_t w) { return a + ((delta * w + 32) >> 6); }

template <bool kSigned>
uint16_t FinishToHalf(int32_t value) {
  if (!kSigned) return uint16_t((value * 31) >> 6);
  if (value < 0) return uint16_t(0x8000 | (((-value) * 31) >> 5));
  return uint16_t((value * 31) >> 5);
}

// 8 bits of an interpolated (not yet finished) value x, for x = 0 .. kSaturated: the unsigned
// finish_unquantize (x * 31 >> 6), then the half's 8-bit value. From kSaturated on the half is 1.0
// or more. The signed finish of x > 0, x * 31 >> 5, is the unsigned one of 2x.
constexpr int32_t kSaturated = 31711;  // first x with (x * 31) >> 6 == 0x3C00
struct InterpolatedUnormTable {
  uint8_t values[kSaturated + 1];
};

constexpr InterpolatedUnormTable MakeInterpolatedUnormTable() {
  InterpolatedUnormTable table{};
  for (int32_t x = 0; x <= kSaturated; ++x) table.values[x] = kHalfBytes.values[(x * 31) >> 6];
  return table;
}

constexpr InterpolatedUnormTable kUnormOfInterpolated = MakeInterpolatedUnormTable();

template <bool kSigned>
uint32_t ToUnorm8(int32_t value) {
  int32_t x = kSigned ? 2 * value : value;  // unsigned values are never negative
  if (kSigned) x = x > 0 ? x : 0;           // negative halves give 0
  return kUnormOfInterpolated.values[x < kSaturated ? x : kSaturated];
}

// Sets (kFirst) or ORs one channel of every palette entry into its byte: one channel at a time
// keeps few values live on 32-bit x86, and the weights are constants.
template <bool kSigned, unsigned kBits, bool kFirst, size_t... kK>
void AddChannel(int32_t a, int32_t delta, unsigned shift, uint32_t* palette, std::index_sequence<kK...>) {
  constexpr uint32_t kAlpha = 0xFF000000u;
  ((palette[kK] = (kFirst ? kAlpha : palette[kK]) |
                  ToUnorm8<kSigned>(Interpolate(a, delta, kBits == 3 ? kWeights3[kK] : kWeights4[kK]))
                      << shift),
   ...);
}

template <bool kSigned, unsigned kBits>
void BuildPalette(const int32_t* e0, const int32_t* e1, uint32_t* palette) {
  using Entries = std::make_index_sequence<(1u << kBits)>;
  AddChannel<kSigned, kBits, true>(e0[0], e1[0] - e0[0], 16, palette, Entries());
  AddChannel<kSigned, kBits, false>(e0[1], e1[1] - e0[1], 8, palette, Entries());
  AddChannel<kSigned, kBits, false>(e0[2], e1[2] - e0[2], 0, palette, Entries());
}

template <unsigned kMode, bool kSigned>
void DecodeMode(const uint8_t* block, uint8_t* tile) {
  constexpr unsigned kRegions = kModeShapes[kMode].regions;
  constexpr unsigned kBits = kRegions == 2 ? 3 : 4;
  const BlockBits bits(block);
  int32_t endpoints[4][3];
  DecodeEndpoints<kMode, kSigned>(bits, endpoints);
  const unsigned partition = kRegions == 2 ? bits.Get(77, 5) : 0;
  uint32_t palette[2][16];
  if (blockSimd.sse2) {
    BuildBc6hPalettesSse2<kSigned, kRegions>(endpoints, palette[0]);
  } else {
    for (unsigned r = 0; r < kRegions; ++r) {
      BuildPalette<kSigned, kBits>(endpoints[2 * r], endpoints[2 * r + 1], palette[r]);
    }
  }
  uint32_t low, high;
  ReadIndexWords<kRegions>(bits, kAnchor2[partition], &low, &high);
  uint32_t regionOf = kRegions == 2 ? kPartitions2[partition] : 0;  // 2 bits a texel
  uint32_t regionHigh = regionOf >> 16;
  constexpr uint32_t kMask = (1u << kBits) - 1;
  const uint32_t* flat = palette[0];
  for (int i = 0; i < 8; ++i) {
    StorePixel(tile + 4 * i, flat[(regionOf & 3) * 16 + (low & kMask)]);
    StorePixel(tile + 32 + 4 * i, flat[(regionHigh & 3) * 16 + (high & kMask)]);
    low >>= kBits;
    high >>= kBits;
    regionOf >>= 2;
    regionHigh >>= 2;
  }
}

template <unsigned kMode, bool kSigned>
void DecodeModeHalves(const uint8_t* block, uint16_t* halves) {
  constexpr unsigned kRegions = kModeShapes[kMode].regions;
  constexpr unsigned kBits = kRegions == 2 ? 3 : 4;
  const BlockBits bits(block);
  int32_t endpoints[4][3];
  DecodeEndpoints<kMode, kSigned>(bits, endpoints);
  const unsigned partition = kRegions == 2 ? bits.Get(77, 5) : 0;
  uint32_t words[2];
  ReadIndexWords<kRegions>(bits, kAnchor2[partition], &words[0], &words[1]);
  const uint32_t regionOf = kRegions == 2 ? kPartitions2[partition] : 0;
  const uint8_t* weights = kBits == 3 ? kWeights3 : kWeights4;
  for (unsigned i = 0; i < 16; ++i) {
    const unsigned index = words[i / 8] >> (kBits * (i % 8)) & ((1u << kBits) - 1);
    const int32_t* e0 = endpoints[2 * (regionOf >> (2 * i) & 3)];
    const int32_t* e1 = e0 + 3;
    for (unsigned c = 0; c < 3; ++c)
      halves[3 * i + c] = FinishToHalf<kSigned>(Interpolate(e0[c], e1[c] - e0[c], weights[index]));
  }
}

using TileDecoder = void (*)(const uint8_t*, uint8_t*);
using HalfDecoder = void (*)(const uint8_t*, uint16_t*);

// Per mode: unsigned and signed instances.
template <size_t... kM>
constexpr std::array<std::pair<TileDecoder, TileDecoder>, 14> MakeTileDecoders(std::index_sequence<kM...>) {
  return {{{&DecodeMode<kM, false>, &DecodeMode<kM, true>}...}};
}
template <size_t... kM>
constexpr std::array<std::pair<HalfDecoder, HalfDecoder>, 14> MakeHalfDecoders(std::index_sequence<kM...>) {
  return {{{&DecodeModeHalves<kM, false>, &DecodeModeHalves<kM, true>}...}};
}
constexpr auto kTileDecoders = MakeTileDecoders(std::make_index_sequence<14>());
constexpr auto kHalfDecoders = MakeHalfDecoders(std::make_index_sequence<14>());

}  // namespace

void DecodeBc6hBlockHalves(const uint8_t* block, bool isSigned, uint16_t* halves) {
  const int mode = ModeIndex(block[0] & 0x1F);
  if (mode < 0) {
    std::memset(halves, 0, 48 * sizeof(uint16_t));
    return;
  }
  const auto& decoders = kHalfDecoders[size_t(mode)];
  (isSigned ? decoders.second : decoders.first)(block, halves);
}

void DecodeBc6hBlock(const uint8_t* block, bool isSigned, uint8_t* tile) {
  const int mode = ModeIndex(block[0] & 0x1F);
  if (mode < 0) {  // reserved: opaque black
    for (int i = 0; i < 16; ++i) StorePixel(tile + 4 * i, 0xFF000000u);
    return;
  }
  const auto& decoders = kTileDecoders[size_t(mode)];
  (isSigned ? decoders.second : decoders.first)(block, tile);
}

}  // namespace brellin::dds
