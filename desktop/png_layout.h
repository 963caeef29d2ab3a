// A decoded subresource laid out as the PNG that keeps what the file holds: grey where the format
// is grey, alpha only where some pixel is not opaque, 16 bits a sample where the format has more
// than 8 (or as --depth says).
#pragma once

#include <cstdint>
#include <vector>

#include "desktop/format_traits.h"
#include "desktop/png_writer.h"
#include "thumbnail/picture.h"

namespace brellin::desktop {

// One subresource as the codec gave it: RGBA, 8 bits a channel or four floats.
struct DecodedImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t, thumbnail::UninitializedAllocator<uint8_t>> rgba8;  // width × height × 4, or empty
  std::vector<float> rgbaFloat;  // width × height × 4, or empty
};

// 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA: grey when the format is grey and every pixel has red =
// green = blue, alpha when it is kept and some pixel is not opaque.
uint32_t ChooseChannels(const DecodedImage& image, const FormatTraits& traits, bool keepAlpha);

struct LaidOutPng {
  PngImage image;               // its pixels point into bytes
  std::vector<uint8_t, thumbnail::UninitializedAllocator<uint8_t>> bytes;
};

// depth 16 takes the float values (round(clamp(v, 0, 1) × 65535)); depth 8 the 8-bit ones, which
// RGBA takes over as they are, leaving decoded without them.
void LayOutPng(DecodedImage* decoded, uint32_t channels, uint32_t depth, LaidOutPng* png);

}  // namespace brellin::desktop
