#include "decode/source_rect.h"

#include "graphics/rect.h"

namespace brellin {

graphics::Rect ChooseSourceRect(const ImageHandle& handle, const DecodeRequest& request) {
  if (request.cropFlag == 1) {
    const HostRect& crop = request.cropRect;
    return graphics::Rect{crop.left, crop.top, crop.right, crop.bottom};
  }
  return graphics::Rect{0, 0, handle.width, handle.height};
}

bool LiesWithinImage(const graphics::Rect& rect, const ImageHandle& handle) {
  // A handle's sides are never negative once opened; if one were, nothing would lie within it.
  return handle.width >= 0 && handle.height >= 0 &&
         graphics::RectLiesWithin(rect, static_cast<uint32_t>(handle.width), static_cast<uint32_t>(handle.height));
}

HostRect ToHostRect(const graphics::Rect& rect) { return HostRect{rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace brellin
