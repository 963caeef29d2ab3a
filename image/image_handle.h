// The per-image record. The host keeps only the pointer and passes it back.
#pragma once

#include <cstdint>

#include "graphics/platform.h"
#include "image/scaled_decode_session.h"

namespace brellin {

struct ImageHandle {
  int32_t sourceBitCount = 0;    // bits of one surface pixel: 24 or 32
  int32_t reportedBitCount = 0;  // told to the host: always 24
  int32_t width = 0;
  int32_t height = 0;
  int32_t surfaceFormat = 0;
  graphics::Surface* surface = nullptr;
  ScaledDecodeSession scaled;
};

}  // namespace brellin
