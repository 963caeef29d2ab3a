// Where the codec writes a subresource's pixels: the caller's memory, described by the caller.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brellin::dds {

enum class PixelLayout : uint8_t {
  kBgrx,  // 4 bytes: blue, green, red, and a fourth byte that is not defined to be the alpha
  kBgr,   // 3 bytes: blue, green, red
  // 4 bytes: red, green, blue, alpha (255 where the format has none), the alpha straight: a file
  // that stores premultiplied colours (DX10 alpha mode 2, DXT2, DXT4) has them divided by it.
  kRgba,
  // 16 bytes: red, green, blue, alpha as native floats. Floating-point formats give their values
  // unclamped; the others 0 to 1 at their own precision (v / 1023 for 10 bits), read as kRgba
  // reads them, so that round(clamp(v, 0, 1) × 255) is kRgba's byte. Alpha 1 where there is none;
  // straight, as in kRgba.
  kRgbaFloat,
  // 4 bytes as kRgba, the colours premultiplied by the alpha: as stored for a premultiplied file,
  // round(colour × alpha ÷ 255) for the others. For outputs that take premultiplied pixels.
  kRgbaPremultiplied,
  kRgb,  // 3 bytes: red, green, blue (GdkPixbuf's pixels without alpha)
};

constexpr uint32_t BytesPerPixel(PixelLayout layout) {
  return layout == PixelLayout::kBgr || layout == PixelLayout::kRgb ? 3 : layout == PixelLayout::kRgbaFloat ? 16 : 4;
}

struct PixelSink {
  uint8_t* bits;      // the top-left pixel
  ptrdiff_t pitch;    // bytes from one row's start to the next; at least width × the pixel's bytes
  uint32_t width;     // must be the subresource's
  uint32_t height;
  PixelLayout layout;
};

}  // namespace brellin::dds
