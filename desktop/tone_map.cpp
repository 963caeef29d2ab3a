#include "desktop/tone_map.h"

#include <algorithm>
#include <cmath>

#include "desktop/format_traits.h"

namespace brellin::desktop {

namespace {


double Light(float value, double scale) {
  const double v = value * scale;
  return v > 0 ? v : 0;  // also NaN
}

double Luminance(const double rgb[3]) { return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]; }

uint8_t ToByte(double v) {
  if (!(v > 0)) return 0;  // also NaN
  return v >= 1 ? 255 : static_cast<uint8_t>(std::floor(v * 255 + 0.5));
}

}  // namespace

bool IsFloatFormat(dds::Format format) { return TraitsOf(format).floats; }

void ToPicture(const std::vector<float>& rgba, uint32_t width, uint32_t height, const ToneOptions& options,
               thumbnail::Picture* picture) {
  const size_t count = size_t{width} * height;
  const double scale = std::exp2(options.exposure);
  double white = 0;
  if (options.toneMap) {
    for (size_t i = 0; i < count; ++i) {
      const double rgb[3] = {Light(rgba[4 * i], scale), Light(rgba[4 * i + 1], scale), Light(rgba[4 * i + 2], scale)};
      white = std::max(white, Luminance(rgb));
    }
  }
  picture->width = width;
  picture->height = height;
  picture->rgba.resize(count * 4);
  for (size_t i = 0; i < count; ++i) {
    double rgb[3] = {Light(rgba[4 * i], scale), Light(rgba[4 * i + 1], scale), Light(rgba[4 * i + 2], scale)};
    const double luminance = Luminance(rgb);
    if (options.toneMap && luminance > 0) {
      const double mapped = luminance * (1 + luminance / (white * white)) / (1 + luminance);
      for (double& c : rgb) c *= mapped / luminance;
    }
    uint8_t* out = &picture->rgba[4 * i];
    out[0] = ToByte(rgb[0]);
    out[1] = ToByte(rgb[1]);
    out[2] = ToByte(rgb[2]);
    out[3] = ToByte(rgba[4 * i + 3]);
  }
}

}  // namespace brellin::desktop
