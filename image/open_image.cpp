#include "image/open_image.h"

#include "plugin/status_code.h"

namespace brellin {

int32_t OpenImage(const OpenRequest*, ImageHandle**) { return NotInitialised; }
int32_t OpenImageFromFile(const char*, ImageHandle**) { return NotInitialised; }
int32_t OpenImageFromMemory(const void*, uint32_t, ImageHandle**) { return NotInitialised; }
void CloseImage(ImageHandle*) {}
void FillImageInfo(const ImageHandle&, ImageInfo*) {}
void FillPageInfo(const ImageHandle&, PageInfo*) {}

}  // namespace brellin
