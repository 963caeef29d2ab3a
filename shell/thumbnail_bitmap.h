// The bitmap Explorer takes: a 32-bit top-down DIB section, blue, green, red, alpha in each pixel.
#pragma once

#include <windows.h>

#include "thumbnail/picture.h"

namespace brellin::shell {

// Straight alpha, as the picture holds it; opaque when keepAlpha is false (WTSAT_RGB, whose
// alpha Explorer ignores, set anyway for callers that do not). nullptr when GDI cannot make it.
HBITMAP MakeThumbnailBitmap(const thumbnail::Picture& picture, bool keepAlpha);

}  // namespace brellin::shell
