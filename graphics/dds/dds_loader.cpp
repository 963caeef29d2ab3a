#include "graphics/dds/dds_loader.h"

namespace brellin::dds {

graphics::HResult ReadImageInfo(const uint8_t*, size_t, graphics::ImageFileInfo*) { return graphics::kInvalidData; }

graphics::HResult LoadIntoSurface(graphics::Surface*, const uint8_t*, size_t) { return graphics::kInvalidData; }

}  // namespace brellin::dds
