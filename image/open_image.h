#pragma once

#include <cstdint>

#include "abi/host_records.h"
#include "image/image_handle.h"

namespace brellin {

// Opening decodes the whole image once. Answers a StatusCode; stores the handle only on success.
int32_t OpenImage(const OpenRequest* request, ImageHandle** handle);
int32_t OpenImageFromFile(const char* path, ImageHandle** handle);
int32_t OpenImageFromMemory(const void* data, uint32_t dataSize, ImageHandle** handle);

// Releases the surface, any line buffer and the handle.
void CloseImage(ImageHandle* handle);

// The format id is the one the plug-in reports at the time of the call.
void FillImageInfo(const ImageHandle& handle, uint32_t formatId, ImageInfo* info);
void FillPageInfo(const ImageHandle& handle, PageInfo* info);

}  // namespace brellin
