#include "desktop/normal_z.h"

#include <algorithm>
#include <cmath>

namespace brellin::desktop {

namespace {

using F = dds::Format;

constexpr F kTwoChannels[] = {
    F::kBc5Typeless, F::kBc5Unorm,    F::kBc5Snorm,   F::kAti2,       F::kBc5U,       F::kBc5S,
    F::kR8G8Typeless, F::kR8G8Unorm,  F::kR8G8Uint,   F::kR8G8Snorm,  F::kR8G8Sint,   F::kR16G16Typeless,
    F::kR16G16Unorm, F::kR16G16Uint,  F::kR16G16Snorm, F::kR16G16Sint,
};

}  // namespace

bool IsTwoChannel(dds::Format format) {
  return std::find(std::begin(kTwoChannels), std::end(kTwoChannels), format) != std::end(kTwoChannels);
}

void RebuildNormalZ(thumbnail::Picture* picture) {
  // Every pair of red and green gives one blue: a table of 65536 rather than a root a pixel.
  static const struct Blues {
    uint8_t of[256][256];
    Blues() {
      for (int red = 0; red < 256; ++red) {
        for (int green = 0; green < 256; ++green) {
          const double x = red / 255.0 * 2 - 1, y = green / 255.0 * 2 - 1;
          const double z = std::sqrt(std::max(0.0, 1 - x * x - y * y));
          of[red][green] = static_cast<uint8_t>(std::floor((z + 1) / 2 * 255 + 0.5));
        }
      }
    }
  } blues;
  uint8_t* pixel = picture->rgba.data();
  for (size_t i = 0, count = size_t{picture->width} * picture->height; i < count; ++i, pixel += 4) {
    pixel[2] = blues.of[pixel[0]][pixel[1]];
  }
}

}  // namespace brellin::desktop
