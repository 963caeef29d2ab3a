#include "base/simd_target_ssse3.h"

#include "dds/impl/bc3_bc5_ssse3.h"

namespace brellin::dds {
namespace {

// Byte shuffle of one row per index byte: texel j takes the 4 bytes of colour (byte >> 2j) & 3.
struct RowShuffles {
  uint8_t bytes[256][16];
};

constexpr RowShuffles MakeRowShuffles() {
  RowShuffles table{};
  for (unsigned row = 0; row < 256; ++row)
    for (unsigned j = 0; j < 4; ++j)
      for (unsigned k = 0; k < 4; ++k) table.bytes[row][4 * j + k] = uint8_t(4 * (row >> (2 * j) & 3) + k);
  return table;
}

alignas(16) constexpr RowShuffles kRowShuffles = MakeRowShuffles();

// Four 4-byte loads: the caller has just stored the palette word by word, and one 16-byte load of
// it would wait for the stores to retire instead of taking their values.
inline __m128i LoadPalette(const uint32_t* palette) {
  const __m128i p0 = _mm_cvtsi32_si128(int(palette[0])), p1 = _mm_cvtsi32_si128(int(palette[1]));
  const __m128i p2 = _mm_cvtsi32_si128(int(palette[2])), p3 = _mm_cvtsi32_si128(int(palette[3]));
  return _mm_unpacklo_epi64(_mm_unpacklo_epi32(p0, p1), _mm_unpacklo_epi32(p2, p3));
}

inline __m128i ColourRow(__m128i palette, uint8_t indexByte) {
  return _mm_shuffle_epi8(palette, _mm_load_si128(reinterpret_cast<const __m128i*>(kRowShuffles.bytes[indexByte])));
}

// The 8 alpha values of endpoints a0, a1 as bytes 0..7: both layouts are computed in 16-bit
// lanes, divided exactly as the scalar code divides (x * 2341 >> 14 is x * 9364 >> 16, and
// x * 3277 >> 14 is x * 13108 >> 16), and one is picked by a mask.
inline __m128i AlphaPalette(uint32_t a0, uint32_t a1) {
  const __m128i va0 = _mm_set1_epi16(int16_t(a0)), va1 = _mm_set1_epi16(int16_t(a1));
  const __m128i eight = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(va0, _mm_setr_epi16(7, 0, 6, 5, 4, 3, 2, 1)),
                                                      _mm_mullo_epi16(va1, _mm_setr_epi16(0, 7, 1, 2, 3, 4, 5, 6))),
                                        _mm_set1_epi16(9364));
  const __m128i six = _mm_or_si128(
      _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(va0, _mm_setr_epi16(5, 0, 4, 3, 2, 1, 0, 0)),
                                    _mm_mullo_epi16(va1, _mm_setr_epi16(0, 5, 1, 2, 3, 4, 0, 0))),
                      _mm_set1_epi16(13108)),
      _mm_setr_epi16(0, 0, 0, 0, 0, 0, 0, 255));
  const __m128i useEight = _mm_set1_epi16(a0 > a1 ? -1 : 0);
  const __m128i values = _mm_or_si128(_mm_and_si128(useEight, eight), _mm_andnot_si128(useEight, six));
  return _mm_packus_epi16(values, values);
}

// The sixteen 3-bit indices of an 8-byte alpha block (bits 16..63) as bytes. Texel t's bits start
// at bit 3t of the index field: its two bytes go into 16-bit lane t, a multiply moves the index to
// the top three bits, and a shift brings it down.
inline __m128i AlphaIndices(const uint8_t* alphaBlock) {
  const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(alphaBlock));
  const int8_t z = -128;  // selects zero
  const __m128i low = _mm_shuffle_epi8(bytes, _mm_setr_epi8(2, 3, 2, 3, 2, 3, 3, 4, 3, 4, 3, 4, 4, 5, 4, 5));
  const __m128i high = _mm_shuffle_epi8(bytes, _mm_setr_epi8(5, 6, 5, 6, 5, 6, 6, 7, 6, 7, 6, 7, 7, z, 7, z));
  // Bit offsets within the lane: 0, 3, 6, 1, 4, 7, 2, 5; the multiplier is 1 << (13 - offset).
  const __m128i multipliers = _mm_setr_epi16(1 << 13, 1 << 10, 1 << 7, 1 << 12, 1 << 9, 1 << 6, 1 << 11, 1 << 8);
  const __m128i lowIndices = _mm_srli_epi16(_mm_mullo_epi16(low, multipliers), 13);
  const __m128i highIndices = _mm_srli_epi16(_mm_mullo_epi16(high, multipliers), 13);
  return _mm_packus_epi16(lowIndices, highIndices);
}

// Byte shuffles that move the values of one row (bytes 4 * row .. 4 * row + 3 of texel-order
// values) into byte k of its four pixels, zeroing the other bytes.
struct Spreads {
  uint8_t bytes[4][4][16];  // [row][k]
};

constexpr Spreads MakeSpreads() {
  Spreads table{};
  for (unsigned row = 0; row < 4; ++row)
    for (unsigned k = 0; k < 4; ++k)
      for (unsigned j = 0; j < 16; ++j) table.bytes[row][k][j] = uint8_t(j % 4 == k ? 4 * row + j / 4 : 0x80);
  return table;
}

alignas(16) constexpr Spreads kSpreads = MakeSpreads();

// The same, the values of one row into bytes 0, 1 and 2 of its four pixels (grey), byte 3 zero.
struct GreySpreads {
  uint8_t bytes[4][16];  // [row]
};

constexpr GreySpreads MakeGreySpreads() {
  GreySpreads table{};
  for (unsigned row = 0; row < 4; ++row)
    for (unsigned j = 0; j < 16; ++j) table.bytes[row][j] = uint8_t(j % 4 != 3 ? 4 * row + j / 4 : 0x80);
  return table;
}

alignas(16) constexpr GreySpreads kGreySpreads = MakeGreySpreads();

inline __m128i SpreadTo(__m128i values, int row, int k) {
  return _mm_shuffle_epi8(values, _mm_load_si128(reinterpret_cast<const __m128i*>(kSpreads.bytes[row][k])));
}

// The 16 values of an unsigned 8-byte interpolated block, as bytes in texel order.
inline __m128i SingleChannel(const uint8_t* block) {
  return _mm_shuffle_epi8(AlphaPalette(block[0], block[1]), AlphaIndices(block));
}

}  // namespace

void WriteUnsignedRedGreenSsse3(const uint8_t* redBlock, const uint8_t* greenBlock, uint8_t* tile) {
  const __m128i red = SingleChannel(redBlock);
  const __m128i green = greenBlock ? SingleChannel(greenBlock) : _mm_setzero_si128();
  const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
  for (int row = 0; row < 4; ++row) {
    const __m128i pixels = _mm_or_si128(_mm_or_si128(SpreadTo(red, row, 2), SpreadTo(green, row, 1)), opaque);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(tile + 16 * row), pixels);
  }
}

void WriteUnsignedGreySsse3(const uint8_t* block, uint8_t* tile) {
  const __m128i grey = SingleChannel(block);
  const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
  for (int row = 0; row < 4; ++row) {
    const __m128i spread =
        _mm_shuffle_epi8(grey, _mm_load_si128(reinterpret_cast<const __m128i*>(kGreySpreads.bytes[row])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(tile + 16 * row), _mm_or_si128(spread, opaque));
  }
}

void WriteColourAlphaRowsSsse3(const uint8_t* alphaBlock, const uint8_t* indexBytes, const uint32_t* palette,
                               uint8_t* tile) {
  const __m128i colours = LoadPalette(palette);
  const __m128i alphas = _mm_shuffle_epi8(AlphaPalette(alphaBlock[0], alphaBlock[1]), AlphaIndices(alphaBlock));
  for (int row = 0; row < 4; ++row) {
    const __m128i pixels = _mm_or_si128(ColourRow(colours, indexBytes[row]), SpreadTo(alphas, row, 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(tile + 16 * row), pixels);
  }
}

}  // namespace brellin::dds

#include "base/simd_target_end.h"
