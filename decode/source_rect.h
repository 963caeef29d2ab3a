// The rectangle a decode reads: the request's crop when asked for, else the whole image.
#pragma once

#include <cstdint>

#include "abi/host_records.h"
#include "graphics/platform.h"
#include "image/image_handle.h"

namespace brellin {

// cropRect only when cropFlag is exactly 1; any other flag means the whole image.
graphics::Rect ChooseSourceRect(const ImageHandle& handle, const DecodeRequest& request);

// True when the rectangle lies within the image: not reversed, not past an edge. Empty is fine.
bool LiesWithinImage(const graphics::Rect& rect, const ImageHandle& handle);

HostRect ToHostRect(const graphics::Rect& rect);

// Output bytes per pixel: 4 only for a handle that reports 32 bits; every opened handle reports 24.
inline int32_t OutputPixelBytes(const ImageHandle& handle) { return handle.reportedBitCount == 32 ? 4 : 3; }
inline int32_t SourcePixelBytes(const ImageHandle& handle) { return handle.sourceBitCount / 8; }

}  // namespace brellin
