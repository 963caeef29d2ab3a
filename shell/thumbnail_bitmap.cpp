/*
 * Copies a decoded picture, pixel by pixel, into a new DIB section that the caller then owns and
 * must free with DeleteObject.
 */
#include "shell/thumbnail_bitmap.h"

#include <cstddef>
#include <cstdint>

namespace brellin::shell {

HBITMAP MakeThumbnailBitmap(const thumbnail::Picture& picture, bool keepAlpha) {
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = static_cast<LONG>(picture.width);
  format.bmiHeader.biHeight = -static_cast<LONG>(picture.height);  // negative: rows top to bottom
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // The pixel memory behind bits belongs to the DIB section and goes with it, so nothing here
  // frees it.
  HBITMAP bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    return nullptr;
  }
  // 32-bit rows need no padding: the DIB's rows are the picture's, one after another.
  const size_t pixels = size_t{picture.width} * picture.height;
  const uint8_t* in = picture.rgba.data();
  uint8_t* out = static_cast<uint8_t*>(bits);
  for (size_t i = 0; i < pixels; ++i, in += 4, out += 4) {
    // An input pixel 10, 20, 30, 40 is stored as 30, 20, 10, 40, or with 255 last when alpha is
    // dropped.
    out[0] = in[2];
    out[1] = in[1];
    out[2] = in[0];
    out[3] = keepAlpha ? in[3] : 0xff;
  }
  return bitmap;
}

}  // namespace brellin::shell
