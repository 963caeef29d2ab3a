#include "desktop/png_filters.h"

#include <cstdlib>
#include <cstring>
#include <cmath>

namespace brellin::desktop {

namespace {

inline uint8_t Paeth(uint8_t left, uint8_t up, uint8_t upLeft) {
  const int p = int{left} + up - upLeft;
  const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
  return pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
}

// log2(x) in 1/256ths for x >= 1, from the eight bits below the leading one.
uint32_t Log2Fixed(uint32_t x) {
  static const struct Fractions {
    uint16_t of[256];
    Fractions() {
      for (int m = 0; m < 256; ++m) of[m] = static_cast<uint16_t>(std::lround(256 * std::log2(1 + m / 256.0)));
    }
  } fractions;
  const int exponent = 31 - __builtin_clz(x);
  const uint32_t mantissa = (exponent >= 8 ? x >> (exponent - 8) : x << (8 - exponent)) & 0xFF;
  return static_cast<uint32_t>(exponent) * 256 + fractions.of[mantissa];
}

// The bits an order-0 coder would spend on the bytes: sum of h * log2(count / h) over the
// histogram, in 1/256ths of a bit.
uint64_t EntropyBits(const uint8_t* bytes, size_t count, size_t stride) {
  // Four histograms side by side, so that runs of one byte do not wait on one counter.
  uint32_t histograms[4][256] = {};
  size_t i = 0, taken = 0;
  for (; i + 3 * stride < count; i += 4 * stride, taken += 4) {
    ++histograms[0][bytes[i]];
    ++histograms[1][bytes[i + stride]];
    ++histograms[2][bytes[i + 2 * stride]];
    ++histograms[3][bytes[i + 3 * stride]];
  }
  for (; i < count; i += stride, ++taken) ++histograms[0][bytes[i]];
  const uint32_t whole = Log2Fixed(static_cast<uint32_t>(taken));
  uint64_t bits = 0;
  for (int v = 0; v < 256; ++v) {
    const uint32_t h = histograms[0][v] + histograms[1][v] + histograms[2][v] + histograms[3][v];
    if (h != 0) bits += uint64_t{h} * (whole - Log2Fixed(h));
  }
  return bits;
}

}  // namespace

void FilterRow(PngFilter filter, const uint8_t* row, const uint8_t* previous, size_t rowBytes, size_t pixelBytes,
               uint8_t* out) {
  *out++ = static_cast<uint8_t>(filter);
  const size_t bpp = pixelBytes;
  switch (filter) {
    case PngFilter::kNone:
      std::memcpy(out, row, rowBytes);
      return;
    case PngFilter::kSub:
      for (size_t i = 0; i < rowBytes; ++i) out[i] = static_cast<uint8_t>(row[i] - (i >= bpp ? row[i - bpp] : 0));
      return;
    case PngFilter::kUp:
      for (size_t i = 0; i < rowBytes; ++i) out[i] = static_cast<uint8_t>(row[i] - (previous ? previous[i] : 0));
      return;
    case PngFilter::kAverage:
      for (size_t i = 0; i < rowBytes; ++i) {
        const unsigned left = i >= bpp ? row[i - bpp] : 0, up = previous ? previous[i] : 0;
        out[i] = static_cast<uint8_t>(row[i] - ((left + up) >> 1));
      }
      return;
    case PngFilter::kPaeth:
      if (previous == nullptr) {  // no row above: Paeth is Sub
        for (size_t i = 0; i < rowBytes; ++i) out[i] = static_cast<uint8_t>(row[i] - (i >= bpp ? row[i - bpp] : 0));
        return;
      }
      for (size_t i = 0; i < bpp && i < rowBytes; ++i) out[i] = static_cast<uint8_t>(row[i] - previous[i]);
      for (size_t i = bpp; i < rowBytes; ++i) {
        out[i] = static_cast<uint8_t>(row[i] - Paeth(row[i - bpp], previous[i], previous[i - bpp]));
      }
      return;
  }
}

PngFilter FilterRowBest(const uint8_t* row, const uint8_t* previous, size_t rowBytes, size_t pixelBytes, uint8_t* out,
                        uint8_t* scratch, size_t stride) {
  // None first; each other filter replaces the best so far only when strictly smaller.
  FilterRow(PngFilter::kNone, row, previous, rowBytes, pixelBytes, out);
  uint64_t best = EntropyBits(out + 1, rowBytes, stride);
  PngFilter chosen = PngFilter::kNone;
  const PngFilter others[] = {PngFilter::kSub, PngFilter::kUp, PngFilter::kAverage, PngFilter::kPaeth};
  for (int i = 0; i < 4; ++i) {
    uint8_t* candidate = scratch + i * (rowBytes + 1);
    FilterRow(others[i], row, previous, rowBytes, pixelBytes, candidate);
    const uint64_t bits = EntropyBits(candidate + 1, rowBytes, stride);
    if (bits < best) best = bits, chosen = others[i];
  }
  if (chosen != PngFilter::kNone) std::memcpy(out, scratch + (static_cast<int>(chosen) - 1) * (rowBytes + 1), rowBytes + 1);
  return chosen;
}

}  // namespace brellin::desktop
