// SSE2 palette step of the BC6H decoder: the same integer interpolation and the same rounding
// as the scalar code, eight weights at a time.
#include "base/simd_target_sse2.h"

#include "dds/impl/bc6h_palette.h"
#include "dds/impl/bptc_tables.h"

namespace brellin::dds {
namespace {

constexpr int16_t kSaturated = 31711;  // first interpolated value whose unsigned half is 1.0

// Weight pairs (64 - w, w) of four consecutive weights, a vector; the weights are constants, so
// this folds into a literal vector.
inline __m128i Pairs(const uint8_t* w) {
  return _mm_setr_epi16(int16_t(64 - w[0]), int16_t(w[0]), int16_t(64 - w[1]), int16_t(w[1]), int16_t(64 - w[2]),
                        int16_t(w[2]), int16_t(64 - w[3]), int16_t(w[3]));
}

// 8-bit values (in 16-bit lanes) of eight weights between a and b.
//  - ((64 - w) * a + w * b + 32) >> 6 as one multiply-add of 16-bit pairs. Signed endpoints fit
//    16 signed bits; unsigned ones (0..65535) are stored minus 32768, and 64 * 32768 is added back;
//  - the signed finish of x > 0 is the unsigned one of 2x, negative values give 0; from
//    kSaturated on the half is 1.0 or more, so values are clamped there and fit 16 bits;
//  - the half (x * 31) >> 6 is x * 31744 >> 16;
//  - round(v * 255) of the half v: v as a float (subnormal halves, all below 1/510, come out as
//    tiny floats that still round to 0), v * 255 exact in 19 bits, + 0.5, truncated. The addition
//    rounds only when v * 255 >= 0.5, and then its error is below the spacing of v * 255, so it
//    cannot carry a value across a whole number.
template <bool kSigned>
inline __m128i Channel8(int32_t a, int32_t b, __m128i pairs0, __m128i pairs1) {
  const uint32_t bias = kSigned ? 0 : 0x8000;
  const __m128i endpoints = _mm_set1_epi32(int((uint32_t(a) ^ bias) & 0xFFFF) | int((uint32_t(b) ^ bias) << 16));
  const __m128i round = _mm_set1_epi32(kSigned ? 32 : 32 + 64 * 32768);
  const __m128i x0 = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(endpoints, pairs0), round), 6);
  const __m128i x1 = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(endpoints, pairs1), round), 6);
  __m128i x = _mm_packs_epi32(x0, x1);  // unsigned values above 32767 saturate, still above kSaturated
  if (kSigned) {
    x = _mm_max_epi16(x, _mm_setzero_si128());
    x = _mm_adds_epi16(x, x);
  }
  x = _mm_min_epi16(x, _mm_set1_epi16(kSaturated));
  const __m128i half = _mm_mulhi_epu16(x, _mm_set1_epi16(int16_t(31744)));
  const __m128i zero = _mm_setzero_si128(), bias32 = _mm_set1_epi32(0x38000000);
  const __m128 scale = _mm_set1_ps(255.0f), halfUnit = _mm_set1_ps(0.5f);
  const __m128 f0 = _mm_castsi128_ps(_mm_add_epi32(_mm_slli_epi32(_mm_unpacklo_epi16(half, zero), 13), bias32));
  const __m128 f1 = _mm_castsi128_ps(_mm_add_epi32(_mm_slli_epi32(_mm_unpackhi_epi16(half, zero), 13), bias32));
  const __m128i r0 = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(f0, scale), halfUnit));
  const __m128i r1 = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(f1, scale), halfUnit));
  return _mm_packs_epi32(r0, r1);
}

template <bool kSigned>
inline void Entries8(const int32_t* e0, const int32_t* e1, __m128i pairs0, __m128i pairs1, uint32_t* palette) {
  const __m128i red = Channel8<kSigned>(e0[0], e1[0], pairs0, pairs1);
  const __m128i green = Channel8<kSigned>(e0[1], e1[1], pairs0, pairs1);
  const __m128i blue = Channel8<kSigned>(e0[2], e1[2], pairs0, pairs1);
  const __m128i blueGreen = _mm_or_si128(blue, _mm_slli_epi16(green, 8));
  const __m128i redAlpha = _mm_or_si128(red, _mm_set1_epi16(int16_t(0xFF00)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(palette), _mm_unpacklo_epi16(blueGreen, redAlpha));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(palette + 4), _mm_unpackhi_epi16(blueGreen, redAlpha));
}

}  // namespace

template <bool kSigned, unsigned kRegions>
void BuildBc6hPalettesSse2(const int32_t (*endpoints)[3], uint32_t* palettes) {
  if (kRegions == 2) {
    const __m128i low = Pairs(kWeights3), high = Pairs(kWeights3 + 4);
    Entries8<kSigned>(endpoints[0], endpoints[1], low, high, palettes);
    Entries8<kSigned>(endpoints[2], endpoints[3], low, high, palettes + 16);
  } else {
    Entries8<kSigned>(endpoints[0], endpoints[1], Pairs(kWeights4), Pairs(kWeights4 + 4), palettes);
    Entries8<kSigned>(endpoints[0], endpoints[1], Pairs(kWeights4 + 8), Pairs(kWeights4 + 12), palettes + 8);
  }
}

template void BuildBc6hPalettesSse2<false, 1>(const int32_t (*)[3], uint32_t*);
template void BuildBc6hPalettesSse2<false, 2>(const int32_t (*)[3], uint32_t*);
template void BuildBc6hPalettesSse2<true, 1>(const int32_t (*)[3], uint32_t*);
template void BuildBc6hPalettesSse2<true, 2>(const int32_t (*)[3], uint32_t*);

}  // namespace brellin::dds

#include "base/simd_target_end.h"
