/*
 * Shrinks an RGBA picture by area averaging in two passes, across each row and then down each
 * column. Each axis first gets a table of weights, so the pixel loops only sum. Colours travel
 * between the passes multiplied by alpha and are divided by it at the end.
 */
#include "desktop/box_filter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace brellin::desktop {

namespace {

struct Tap {
  uint32_t index;
  float weight;
};

// For each of outCount outputs over inCount inputs: the inputs it covers and their share of it.
std::vector<std::vector<Tap>> BoxTaps(uint32_t inCount, uint32_t outCount) {
  const double scale = static_cast<double>(inCount) / outCount;
  std::vector<std::vector<Tap>> taps(outCount);
  for (uint32_t out = 0; out < outCount; ++out) {
    // For 5 inputs and 2 outputs the scale is 2.5: output 0 takes inputs 0, 1 and 2 with weights
    // 0.4, 0.4 and 0.2, and output 1 takes inputs 2, 3 and 4 with 0.2, 0.4 and 0.4.
    const double start = out * scale;
    const double end = std::min<double>((out + 1) * scale, inCount);
    for (uint32_t in = static_cast<uint32_t>(start); in < inCount && in < end; ++in) {
      const double covered = std::min<double>(end, in + 1.0) - std::max<double>(start, in);
      if (covered > 0) taps[out].push_back({in, static_cast<float>(covered / scale)});
    }
  }
  return taps;
}

// The clamp catches float sums that drift just past 255, which the cast would otherwise wrap.
uint8_t ToByte(float value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

Picture ShrinkBox(const Picture& source, uint32_t width, uint32_t height) {
  const auto columns = BoxTaps(source.width, width);
  const auto rows = BoxTaps(source.height, height);

  // Across first, into alpha-weighted colours and alpha.
  std::vector<float> across(size_t{width} * source.height * 4);
  for (uint32_t y = 0; y < source.height; ++y) {
    const uint8_t* in = source.rgba.data() + size_t{y} * source.width * 4;
    float* out = across.data() + size_t{y} * width * 4;
    for (uint32_t x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (const Tap& tap : columns[x]) {
        const uint8_t* pixel = in + size_t{tap.index} * 4;
        // Weighting by alpha keeps the hidden colour of transparent pixels from bleeding into
        // visible edges.
        const float alphaWeight = tap.weight * pixel[3];
        sum[0] += alphaWeight * pixel[0];
        sum[1] += alphaWeight * pixel[1];
        sum[2] += alphaWeight * pixel[2];
        sum[3] += alphaWeight;
      }
      std::copy(sum, sum + 4, out + size_t{x} * 4);
    }
  }

  Picture result;
  result.width = width;
  result.height = height;
  result.rgba.resize(size_t{width} * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* out = result.rgba.data() + size_t{y} * width * 4;
    for (uint32_t x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (const Tap& tap : rows[y]) {
        const float* pixel = across.data() + (size_t{tap.index} * width + x) * 4;
        for (int c = 0; c < 4; ++c) sum[c] += tap.weight * pixel[c];
      }
      uint8_t* pixel = out + size_t{x} * 4;
      const float alpha = sum[3];
      // Dividing by the summed alpha undoes the weighting; a fully transparent result has nothing
      // to divide by and becomes black.
      for (int c = 0; c < 3; ++c) pixel[c] = alpha > 0 ? ToByte(sum[c] / alpha) : 0;
      pixel[3] = ToByte(alpha);
    }
  }
  return result;
}

}  // namespace brellin::desktop
