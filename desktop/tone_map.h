// High-dynamic-range pixels to 8 bits: an exposure, then the clamp or a global tone map.
#pragma once

#include <cstdint>
#include <vector>

#include "dds/formats.h"
#include "thumbnail/picture.h"

namespace brellin::desktop {

struct ToneOptions {
  double exposure = 0;   // EV: the colours are scaled by 2^exposure first
  bool toneMap = false;  // the extended Reinhard operator on luminance instead of the clamp
};

// The formats whose values are floating point and may leave 0..1 (BC6H, the half and single
// float families, R11G11B10, R9G9B9E5, the legacy float formats).
bool IsFloatFormat(dds::Format format);

// width × height RGBA floats (the codec's kRgbaFloat) to 8-bit RGBA. Colours c are scaled by
// 2^exposure, negative and NaN ones taken as 0; the tone map scales each pixel's colours by
// Ld / L for its luminance L = 0.2126 r + 0.7152 g + 0.0722 b and Ld = L (1 + L / Lw²) / (1 + L),
// Lw the largest L of the image; then every value is round(clamp(v, 0, 1) × 255).
void ToPicture(const std::vector<float>& rgba, uint32_t width, uint32_t height, const ToneOptions& options,
               thumbnail::Picture* picture);

}  // namespace brellin::desktop
