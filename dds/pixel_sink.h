// Where the codec writes a subresource's pixels: the caller's memory, described by the caller.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brellin::dds {

enum class PixelLayout : uint8_t {
  kBgrx,  // 4 bytes: blue, green, red, and a fourth byte that is not defined to be the alpha
  kBgr,   // 3 bytes: blue, green, red
  kRgba,  // 4 bytes: red, green, blue, alpha (255 where the format has none)
  kRgb,   // 3 bytes: red, green, blue (GdkPixbuf's pixels without alpha)
  // 16 bytes: red, green, blue, alpha as native floats. Floating-point formats give their values
  // unclamped; the others 0 to 1 at their own precision (v / 1023 for 10 bits), read as kRgba
  // reads them, so that round(clamp(v, 0, 1) × 255) is kRgba's byte. Alpha 1 where there is none.
  kRgbaFloat,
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
