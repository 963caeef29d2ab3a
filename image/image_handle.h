// The per-image record. The host keeps only the pointer and passes it back.
#pragma once

#include <cstdint>

#include "graphics/platform.h"

namespace brellin {

struct ImageHandle {
  int32_t sourceBitCount = 0;    // bits of one surface pixel: 24 or 32
  int32_t reportedBitCount = 0;  // told to the host: always 24
  int32_t width = 0;
  int32_t height = 0;
  int32_t surfaceFormat = 0;
  uint8_t* lineBuffer = nullptr;  // the scaled decode's output; null when no scaled decode holds one
  graphics::Rect scaledRect{};
  int32_t targetWidth = 0;
  int32_t targetHeight = 0;
  int32_t nextLine = 0;
  graphics::Surface* surface = nullptr;
};

}  // namespace brellin
