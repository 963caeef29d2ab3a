/*
 * Frees the held line buffer and clears its pointer, so repeated calls are harmless.
 */
#include "image/scaled_decode_session.h"

namespace brellin {

void ScaledDecodeSession::End() {
  if (lineBuffer != nullptr) graphics::ActivePlatform().GlobalRelease(lineBuffer);
  lineBuffer = nullptr;
  state = ScaledDecodeState::None;
}

}  // namespace brellin
