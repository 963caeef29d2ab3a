#include "base/simd_target_ssse3.h"

#include "base/pixel_pack_ssse3.h"

namespace brellin::dds {

uint32_t PackBgrxRowToBgrSsse3(const uint8_t* from, uint8_t* to, uint32_t count) {
  // Each 16-byte load of four pixels becomes their 12 colour bytes, low end first.
  const __m128i colours = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const uint32_t packed = count - count % 16;
  for (uint32_t x = 0; x < packed; x += 16, from += 64, to += 48) {
    const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), colours);
    const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16)), colours);
    const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 32)), colours);
    const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 48)), colours);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_or_si128(a, _mm_slli_si128(b, 12)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 32), _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
  }
  return packed;
}

}  // namespace brellin::dds

#include "base/simd_target_end.h"
