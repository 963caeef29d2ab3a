// The scaled decode an image handle holds: where it stands, what it was started with and the line
// buffer the steps hand out. decode/scaled_decode moves it along; closing the handle ends it.
#pragma once

#include <cstdint>

#include "graphics/platform.h"

namespace brellin {

enum class ScaledDecodeState : uint8_t {
  None,      // never started, or stopped
  Running,   // the buffer is filled and lines remain to be handed out
  Finished,  // every line has been handed out
  Failed,    // the last start failed; a buffer it got before failing is held until the next stop, start or close
};

struct ScaledDecodeSession {
  ScaledDecodeState state = ScaledDecodeState::None;
  graphics::Rect sourceRect{};
  int32_t targetWidth = 0;
  int32_t targetHeight = 0;
  int32_t nextLine = 0;
  uint8_t* lineBuffer = nullptr;  // global memory; null when none is held

  // Gives back the line buffer, if one is held, and returns to None. What the decode was started
  // with stays readable.
  void End();
};

}  // namespace brellin
