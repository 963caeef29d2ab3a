// A decoded RGBA picture as the PNG writer's image: RGBA, or RGB with the alpha dropped.
#pragma once

#include <cstdint>
#include <vector>

#include "desktop/png_writer.h"
#include "thumbnail/picture.h"

namespace brellin::desktop {

// Without the alpha the colours are packed into storage, which must outlive the image.
PngImage PictureImage(const thumbnail::Picture& picture, bool keepAlpha, std::vector<uint8_t>* storage);

}  // namespace brellin::desktop
