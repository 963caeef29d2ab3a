#include "decode/source_rect.h"

namespace brellin {

graphics::Rect ChooseSourceRect(const ImageHandle& handle, const DecodeRequest& request) {
  if (request.cropFlag == 1) {
    const HostRect& crop = request.cropRect;
    return graphics::Rect{crop.left, crop.top, crop.right, crop.bottom};
  }
  return graphics::Rect{0, 0, handle.width, handle.height};
}

bool LiesWithinImage(const graphics::Rect& rect, const ImageHandle& handle) {
  return rect.left >= 0 && rect.top >= 0 && rect.left <= rect.right && rect.top <= rect.bottom &&
         rect.right <= handle.width && rect.bottom <= handle.height;
}

HostRect ToHostRect(const graphics::Rect& rect) { return HostRect{rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace brellin
