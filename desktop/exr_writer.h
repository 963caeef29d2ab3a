// OpenEXR encoding of a subresource's float values, unclamped (HDR above 1.0 and negatives kept):
// R, G, B and A as 32-bit floats, ZIP-compressed scan lines.
#pragma once

#include <cstdio>
#include <string>

#include "desktop/png_layout.h"

namespace brellin::desktop {

// False with the reason when the encoder or the stream fails. image holds rgbaFloat; alpha
// writes the A channel; comment goes into the header's comments.
bool WriteExr(const DecodedImage& image, bool alpha, const std::string& comment, FILE* out, std::string* reason);

}  // namespace brellin::desktop
