#pragma once

#include <cstdint>

#include "image/image_handle.h"
#include "plugin/brellin.h"

namespace brellin {

// Opening decodes the whole image once. Answers a StatusCode; stores the handle only on success.
int32_t OpenImage(const OpenRequest* request, ImageHandle** handle);
int32_t OpenImageFromFile(const char* path, ImageHandle** handle);
int32_t OpenImageFromMemory(const void* data, uint32_t dataSize, ImageHandle** handle);

// Releases the surface, any line buffer and the handle.
void CloseImage(ImageHandle* handle);

void FillImageInfo(const ImageHandle& handle, ImageInfo* info);
void FillPageInfo(const ImageHandle& handle, PageInfo* info);

}  // namespace brellin
