// BC6H blocks (UF16 and SF16): 14 modes with one or two regions, endpoints stored either
// directly or as deltas from the first one, unquantized to 16 bits, interpolated, then scaled
// by 31/64 (unsigned) or 31/32 (signed) into half floats. The 8-bit output clamps each half to
// 0..1 and rounds v * 255 half up (see HalfToUnorm8); alpha is always 255.
#include <cstring>

#include "graphics/dds/bc6h_halves.h"
#include "graphics/dds/bit_reader.h"
#include "graphics/dds/block_decoders.h"
#include "graphics/dds/bptc_indices.h"
#include "graphics/dds/bptc_tables.h"

namespace brellin {
namespace dds {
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
const Bc6hMode kModes[14] = {
    {19, {{7, 4, 1, 0}, {8, 4, 1, 0}, {11, 4, 1, 0}, {0, 0, 10, 0}, {1, 0, 10, 0}, {2, 0, 10, 0}, {3, 0, 5, 0}, {10, 4, 1, 0}, {7, 0, 4, 0}, {4, 0, 5, 0}, {11, 0, 1, 0}, {10, 0, 4, 0}, {5, 0, 5, 0}, {11, 1, 1, 0}, {8, 0, 4, 0}, {6, 0, 5, 0}, {11, 2, 1, 0}, {9, 0, 5, 0}, {11, 3, 1, 0}}}, // mode 0
    {21, {{7, 5, 1, 0}, {10, 4, 2, 0}, {0, 0, 7, 0}, {11, 0, 2, 0}, {8, 4, 1, 0}, {1, 0, 7, 0}, {8, 5, 1, 0}, {11, 2, 1, 0}, {7, 4, 1, 0}, {2, 0, 7, 0}, {11, 3, 1, 0}, {11, 5, 1, 0}, {11, 4, 1, 0}, {3, 0, 6, 0}, {7, 0, 4, 0}, {4, 0, 6, 0}, {10, 0, 4, 0}, {5, 0, 6, 0}, {8, 0, 4, 0}, {6, 0, 6, 0}, {9, 0, 6, 0}}}, // mode 1
    {18, {{0, 0, 10, 0}, {1, 0, 10, 0}, {2, 0, 10, 0}, {3, 0, 5, 0}, {0, 10, 1, 0}, {7, 0, 4, 0}, {4, 0, 4, 0}, {1, 10, 1, 0}, {11, 0, 1, 0}, {10, 0, 4, 0}, {5, 0, 4, 0}, {2, 10, 1, 0}, {11, 1, 1, 0}, {8, 0, 4, 0}, {6, 0, 5, 0}, {11, 2, 1, 0}, {9, 0, 5, 0}, {11, 3, 1, 0}}}, // mode 2
    {20, {{0, 0, 10, 0}, {1, 0, 10, 0}, {2, 0, 10, 0}, {3, 0, 4, 0}, {0, 10, 1, 0}, {10, 4, 1, 0}, {7, 0, 4, 0}, {4, 0, 5, 0}, {1, 10, 1, 0}, {10, 0, 4, 0}, {5, 0, 4, 0}, {2, 10, 1, 0}, {11, 1, 1, 0}, {8, 0, 4, 0}, {6, 0, 4, 0}, {11, 0, 1, 0}, {11, 2, 1, 0}, {9, 0, 4, 0}, {7, 4, 1, 0}, {11, 3, 1, 0}}}, // mode 6
    {19, {{0, 0, 10, 0}, {1, 0, 10, 0}, {2, 0, 10, 0}, {3, 0, 4, 0}, {0, 10, 1, 0}, {8, 4, 1, 0}, {7, 0, 4, 0}, {4, 0, 4, 0}, {1, 10, 1, 0}, {11, 0, 1, 0}, {10, 0, 4, 0}, {5, 0, 5, 0}, {2, 10, 1, 0}, {8, 0, 4, 0}, {6, 0, 4, 0}, {11, 1, 2, 0}, {9, 0, 4, 0}, {11, 4, 1, 0}, {11, 3, 1, 0}}}, // mode 10
    {19, {{0, 0, 9, 0}, {8, 4, 1, 0}, {1, 0, 9, 0}, {7, 4, 1, 0}, {2, 0, 9, 0}, {11, 4, 1, 0}, {3, 0, 5, 0}, {10, 4, 1, 0}, {7, 0, 4, 0}, {4, 0, 5, 0}, {11, 0, 1, 0}, {10, 0, 4, 0}, {5, 0, 5, 0}, {11, 1, 1, 0}, {8, 0, 4, 0}, {6, 0, 5, 0}, {11, 2, 1, 0}, {9, 0, 5, 0}, {11, 3, 1, 0}}}, // mode 14
    {18, {{0, 0, 8, 0}, {10, 4, 1, 0}, {8, 4, 1, 0}, {1, 0, 8, 0}, {11, 2, 1, 0}, {7, 4, 1, 0}, {2, 0, 8, 0}, {11, 3, 2, 0}, {3, 0, 6, 0}, {7, 0, 4, 0}, {4, 0, 5, 0}, {11, 0, 1, 0}, {10, 0, 4, 0}, {5, 0, 5, 0}, {11, 1, 1, 0}, {8, 0, 4, 0}, {6, 0, 6, 0}, {9, 0, 6, 0}}}, // mode 18
    {21, {{0, 0, 8, 0}, {11, 0, 1, 0}, {8, 4, 1, 0}, {1, 0, 8, 0}, {7, 5, 1, 0}, {7, 4, 1, 0}, {2, 0, 8, 0}, {10, 5, 1, 0}, {11, 4, 1, 0}, {3, 0, 5, 0}, {10, 4, 1, 0}, {7, 0, 4, 0}, {4, 0, 6, 0}, {10, 0, 4, 0}, {5, 0, 5, 0}, {11, 1, 1, 0}, {8, 0, 4, 0}, {6, 0, 5, 0}, {11, 2, 1, 0}, {9, 0, 5, 0}, {11, 3, 1, 0}}}, // mode 22
    {21, {{0, 0, 8, 0}, {11, 1, 1, 0}, {8, 4, 1, 0}, {1, 0, 8, 0}, {8, 5, 1, 0}, {7, 4, 1, 0}, {2, 0, 8, 0}, {11, 5, 1, 0}, {11, 4, 1, 0}, {3, 0, 5, 0}, {10, 4, 1, 0}, {7, 0, 4, 0}, {4, 0, 5, 0}, {11, 0, 1, 0}, {10, 0, 4, 0}, {5, 0, 6, 0}, {8, 0, 4, 0}, {6, 0, 5, 0}, {11, 2, 1, 0}, {9, 0, 5, 0}, {11, 3, 1, 0}}}, // mode 26
    {22, {{0, 0, 6, 0}, {10, 4, 1, 0}, {11, 0, 2, 0}, {8, 4, 1, 0}, {1, 0, 6, 0}, {7, 5, 1, 0}, {8, 5, 1, 0}, {11, 2, 1, 0}, {7, 4, 1, 0}, {2, 0, 6, 0}, {10, 5, 1, 0}, {11, 3, 1, 0}, {11, 5, 1, 0}, {11, 4, 1, 0}, {3, 0, 6, 0}, {7, 0, 4, 0}, {4, 0, 6, 0}, {10, 0, 4, 0}, {5, 0, 6, 0}, {8, 0, 4, 0}, {6, 0, 6, 0}, {9, 0, 6, 0}}}, // mode 30
    {6, {{0, 0, 10, 0}, {1, 0, 10, 0}, {2, 0, 10, 0}, {3, 0, 10, 0}, {4, 0, 10, 0}, {5, 0, 10, 0}}}, // mode 3
    {9, {{0, 0, 10, 0}, {1, 0, 10, 0}, {2, 0, 10, 0}, {3, 0, 9, 0}, {0, 10, 1, 0}, {4, 0, 9, 0}, {1, 10, 1, 0}, {5, 0, 9, 0}, {2, 10, 1, 0}}}, // mode 7
    {9, {{0, 0, 10, 0}, {1, 0, 10, 0}, {2, 0, 10, 0}, {3, 0, 8, 0}, {0, 10, 2, 1}, {4, 0, 8, 0}, {1, 10, 2, 1}, {5, 0, 8, 0}, {2, 10, 2, 1}}}, // mode 11
    {9, {{0, 0, 10, 0}, {1, 0, 10, 0}, {2, 0, 10, 0}, {3, 0, 4, 0}, {0, 10, 6, 1}, {4, 0, 4, 0}, {1, 10, 6, 1}, {5, 0, 4, 0}, {2, 10, 6, 1}}}, // mode 15
};

const Bc6hShape kModeShapes[14] = {
    {1, 2, 10, {5, 5, 5}}, {1, 2, 7, {6, 6, 6}},  {1, 2, 11, {5, 4, 4}},   {1, 2, 11, {4, 5, 4}},
    {1, 2, 11, {4, 4, 5}}, {1, 2, 9, {5, 5, 5}},  {1, 2, 8, {6, 5, 5}},    {1, 2, 8, {5, 6, 5}},
    {1, 2, 8, {5, 5, 6}},  {0, 2, 6, {6, 6, 6}},  {0, 1, 10, {10, 10, 10}}, {1, 1, 11, {9, 9, 9}},
    {1, 1, 12, {8, 8, 8}}, {1, 1, 16, {4, 4, 4}},
};

// Mode number (low 2 bits when below 2, else low 5 bits) to index in kModes; -1 is reserved.
int ModeIndex(unsigned low5) {
  if ((low5 & 3) < 2) return int(low5 & 3);
  static const int8_t kIndexOf5Bit[32] = {
      0, 1, 2,  10, 0, 1, 3,  11, 0, 1, 4,  12, 0, 1, 5,  13,
      0, 1, 6,  -1, 0, 1, 7,  -1, 0, 1, 8,  -1, 0, 1, 9,  -1,
  };
  return kIndexOf5Bit[low5];
}

int32_t SignExtend(uint32_t value, unsigned bits) {
  const uint32_t sign = 1u << (bits - 1);
  return int32_t((value & ((sign << 1) - 1)) ^ sign) - int32_t(sign);
}

int32_t Unquantize(int32_t x, unsigned bits, bool isSigned) {
  if (!isSigned) {
    if (bits >= 15 || x == 0) return x;
    if (x == (1 << bits) - 1) return 0xFFFF;
    return ((x << 15) + 0x4000) >> (bits - 1);
  }
  if (bits >= 16) return x;
  const bool negative = x < 0;
  int32_t magnitude = negative ? -x : x;
  if (magnitude != 0) {
    magnitude = magnitude >= (1 << (bits - 1)) - 1 ? 0x7FFF : ((magnitude << 15) + 0x4000) >> (bits - 1);
  }
  return negative ? -magnitude : magnitude;
}

// ((64 - w) * a + w * b + 32) >> 6 with an arithmetic (flooring) shift, done on a biased
// non-negative value; then the 31/64 or 31/32 scaling into a half float's bits.
uint16_t InterpolateToHalf(int32_t a, int32_t b, int32_t w, bool isSigned) {
  const int32_t kBias = 32768 * 64;
  const int32_t value = ((64 - w) * a + w * b + 32 + kBias) / 64 - 32768;
  if (!isSigned) return uint16_t((value * 31) >> 6);
  if (value < 0) return uint16_t(0x8000 | (((-value) * 31) >> 5));
  return uint16_t((value * 31) >> 5);
}

struct HalfBlock {
  uint16_t palette[2][16][3];  // per region and index value: red, green, blue
  uint8_t indices[16];
  uint32_t regionOf;  // 2 bits a texel
  unsigned regions;
  unsigned paletteSize;
};

// False for a reserved mode.
bool DecodeHalfBlock(const uint8_t* block, bool isSigned, HalfBlock* out) {
  const int modeIndex = ModeIndex(block[0] & 0x1F);
  if (modeIndex < 0) return false;
  const Bc6hMode& mode = kModes[modeIndex];
  const Bc6hShape& shape = kModeShapes[modeIndex];
  const BlockBits bits(block);

  uint32_t fields[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  unsigned pos = (block[0] & 3) < 2 ? 2 : 5;
  for (unsigned r = 0; r < mode.runCount; ++r) {
    const FieldRun& run = mode.runs[r];
    uint32_t value = bits.Get(pos, run.count);
    pos += run.count;
    if (run.reversed) {
      uint32_t flipped = 0;
      for (unsigned i = 0; i < run.count; ++i) flipped |= (value >> i & 1) << (run.count - 1 - i);
      value = flipped;
    }
    fields[run.field] |= value << run.shift;
  }

  const unsigned endpointCount = 2u * shape.regions;
  const unsigned epb = shape.endpointBits;
  const uint32_t mask = (1u << epb) - 1;
  int32_t endpoints[4][3];
  for (unsigned c = 0; c < 3; ++c) {
    const int32_t base = isSigned ? SignExtend(fields[c], epb) : int32_t(fields[c]);
    endpoints[0][c] = base;
    for (unsigned e = 1; e < endpointCount; ++e) {
      const uint32_t raw = fields[3 * e + c];
      int32_t value = (shape.transformed || isSigned) ? SignExtend(raw, shape.deltaBits[c]) : int32_t(raw);
      if (shape.transformed) {
        const uint32_t wrapped = uint32_t(value + base) & mask;
        value = isSigned ? SignExtend(wrapped, epb) : int32_t(wrapped);
      }
      endpoints[e][c] = value;
    }
  }
  for (unsigned e = 0; e < endpointCount; ++e)
    for (unsigned c = 0; c < 3; ++c) endpoints[e][c] = Unquantize(endpoints[e][c], epb, isSigned);

  unsigned anchors[2] = {0, 0};
  unsigned indexBits = 4;
  out->regionOf = 0;
  if (shape.regions == 2) {
    const unsigned partition = bits.Get(77, 5);
    anchors[1] = kAnchor2[partition];
    out->regionOf = kPartitions2[partition];
    indexBits = 3;
    pos = 82;
  }
  ReadIndices(bits, pos, indexBits, anchors, shape.regions, out->indices);

  const uint8_t* weights = indexBits == 3 ? kWeights3 : kWeights4;
  const unsigned count = 1u << indexBits;
  out->regions = shape.regions;
  out->paletteSize = count;
  for (unsigned region = 0; region < shape.regions; ++region) {
    const int32_t* e0 = endpoints[2 * region];
    const int32_t* e1 = endpoints[2 * region + 1];
    for (unsigned k = 0; k < count; ++k)
      for (unsigned c = 0; c < 3; ++c)
        out->palette[region][k][c] = InterpolateToHalf(e0[c], e1[c], weights[k], isSigned);
  }
  return true;
}

// round(v * 255) for the halves v in [0, 1), computed exactly: for a normal half,
// v * 255 = (1024 + mantissa) * 255 * 2^(exponent - 25); subnormals are all below 1/510.
struct UnormTable {
  uint8_t values[0x3C00];
};

constexpr UnormTable MakeUnormTable() {
  UnormTable table{};
  for (uint32_t half = 0x400; half < 0x3C00; ++half) {
    const uint32_t exponent = half >> 10;
    const uint32_t scaled = (1024 + (half & 0x3FF)) * 255;
    const uint32_t shift = 25 - exponent;
    table.values[half] = uint8_t((2 * scaled + (1u << shift)) >> (shift + 1));
  }
  return table;
}

constexpr UnormTable kUnormOfHalf = MakeUnormTable();

}  // namespace

uint8_t HalfToUnorm8(uint16_t half) {
  if (half & 0x8000) return 0;                  // negative, -0, -inf, negative NaN
  if (half >= 0x7C00) return half == 0x7C00 ? 255 : 0;  // +inf, NaN
  if (half >= 0x3C00) return 255;               // 1.0 and above
  return kUnormOfHalf.values[half];
}

void DecodeBc6hBlockHalves(const uint8_t* block, bool isSigned, uint16_t* halves) {
  HalfBlock decoded;
  if (!DecodeHalfBlock(block, isSigned, &decoded)) {
    std::memset(halves, 0, 48 * sizeof(uint16_t));
    return;
  }
  uint32_t regionOf = decoded.regionOf;
  for (int i = 0; i < 16; ++i) {
    std::memcpy(halves + 3 * i, decoded.palette[regionOf & 3][decoded.indices[i]], 3 * sizeof(uint16_t));
    regionOf >>= 2;
  }
}

void DecodeBc6hBlock(const uint8_t* block, bool isSigned, uint8_t* tile) {
  HalfBlock decoded;
  if (!DecodeHalfBlock(block, isSigned, &decoded)) {
    for (int i = 0; i < 16; ++i) {
      tile[4 * i] = tile[4 * i + 1] = tile[4 * i + 2] = 0;
      tile[4 * i + 3] = 255;
    }
    return;
  }
  uint8_t palette[2][16][4];
  for (unsigned region = 0; region < decoded.regions; ++region) {
    for (unsigned k = 0; k < decoded.paletteSize; ++k) {
      const uint16_t* rgb = decoded.palette[region][k];
      palette[region][k][0] = HalfToUnorm8(rgb[2]);
      palette[region][k][1] = HalfToUnorm8(rgb[1]);
      palette[region][k][2] = HalfToUnorm8(rgb[0]);
      palette[region][k][3] = 255;
    }
  }
  uint32_t regionOf = decoded.regionOf;
  for (int i = 0; i < 16; ++i) {
    std::memcpy(tile + 4 * i, palette[regionOf & 3][decoded.indices[i]], 4);
    regionOf >>= 2;
  }
}

}  // namespace dds
}  // namespace brellin
