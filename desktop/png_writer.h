// PNG encoding of a decoded picture, RGBA or RGB (the alpha dropped), into a stream.
#pragma once

#include <cstdio>
#include <string>

#include "desktop/texture.h"

namespace brellin::desktop {

struct PngOptions {
  bool keepAlpha = true;
  int compressionLevel = 3;  // zlib's 0-9: 1 for thumbnails, where speed matters more than bytes
};

// False with the reason when libpng or the stream fails.
bool WritePng(const Picture& picture, const PngOptions& options, FILE* out, std::string* reason);

}  // namespace brellin::desktop
