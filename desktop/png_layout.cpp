#include "desktop/png_layout.h"

#include <cmath>
#include <utility>

namespace brellin::desktop {

namespace {

// Which RGBA channel each output sample takes, by the channel count.
constexpr uint8_t kSources[5][4] = {{}, {0}, {0, 3}, {0, 1, 2}, {0, 1, 2, 3}};

uint16_t ToSixteen(float value) {
  if (!(value > 0.0f)) return 0;  // negatives and NaN
  if (value >= 1.0f) return 65535;
  return static_cast<uint16_t>(std::lround(value * 65535.0f));
}

}  // namespace

uint32_t ChooseChannels(const DecodedImage& image, const FormatTraits& traits, bool keepAlpha) {
  const size_t pixels = size_t{image.width} * image.height;
  bool grey = traits.grey;
  bool opaque = true;
  if (!image.rgbaFloat.empty()) {
    const float* p = image.rgbaFloat.data();
    for (size_t i = 0; i < pixels; ++i, p += 4) {
      grey = grey && p[0] == p[1] && p[1] == p[2];
      opaque = opaque && p[3] >= 1.0f;
    }
  } else {
    const uint8_t* p = image.rgba8.data();
    for (size_t i = 0; i < pixels; ++i, p += 4) {
      grey = grey && p[0] == p[1] && p[1] == p[2];
      opaque = opaque && p[3] == 255;
    }
  }
  const bool alpha = keepAlpha && !opaque;
  return (grey ? 1 : 3) + (alpha ? 1 : 0);
}

void LayOutPng(DecodedImage* source, uint32_t channels, uint32_t depth, LaidOutPng* png) {
  const DecodedImage& decoded = *source;
  const size_t pixels = size_t{decoded.width} * decoded.height;
  const uint8_t* sources = kSources[channels];
  if (depth == 8 && channels == 4) {
    png->bytes = std::move(source->rgba8);
  } else {
    png->bytes.resize(pixels * channels * (depth / 8));
  }
  if (depth == 16) {
    uint16_t* out = reinterpret_cast<uint16_t*>(png->bytes.data());
    const float* in = decoded.rgbaFloat.data();
    for (size_t i = 0; i < pixels; ++i, in += 4) {
      for (uint32_t c = 0; c < channels; ++c) *out++ = ToSixteen(in[sources[c]]);
    }
  } else if (channels != 4) {
    uint8_t* out = png->bytes.data();
    const uint8_t* in = decoded.rgba8.data();
    for (size_t i = 0; i < pixels; ++i, in += 4) {
      for (uint32_t c = 0; c < channels; ++c) *out++ = in[sources[c]];
    }
  }
  png->image.width = decoded.width;
  png->image.height = decoded.height;
  png->image.channels = channels;
  png->image.depth = depth;
  png->image.pixels = png->bytes.data();
  png->image.pitch = size_t{decoded.width} * channels * (depth / 8);
}

}  // namespace brellin::desktop
