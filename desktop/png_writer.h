// PNG encoding of a decoded picture, RGBA or RGB (the alpha dropped), into a stream.
#pragma once

#include <cstdio>
#include <string>

#include "desktop/texture.h"

namespace brellin::desktop {

struct PngOptions {
  bool keepAlpha = true;
  // Stored, not deflated: a thumbnailer's PNG lives only until the file manager has read it and
  // saved its own copy in the thumbnail cache, and deflate costs more than the whole decode of
  // the small level a thumbnail comes from.
  bool stored = false;
};

// False with the reason when libpng or the stream fails.
bool WritePng(const Picture& picture, const PngOptions& options, FILE* out, std::string* reason);

}  // namespace brellin::desktop
