// The sink's pixel layouts as types, so every writer is instantiated once per layout with its
// pixel size and byte order known at compile time: no per-pixel test of the layout. Writers hand
// Put 8-bit values; where a format holds more than 8 bits a channel, writers of a layout with
// kFloat give PutFloats the full value instead.
#pragma once

#include <cstdint>
#include <cstring>

#include "dds/float_values.h"
#include "dds/pixel_pack.h"
#include "dds/pixel_sink.h"

namespace brellin::dds {

// Blue, green, red: the plug-in's 24-bit surfaces. The alpha is never stored.
struct BgrLayout {
  static constexpr uint32_t kBytes = 3;
  static constexpr bool kAlpha = false;
  static constexpr bool kFloat = false;
  static void Put(uint8_t* p, uint8_t red, uint8_t green, uint8_t blue, uint8_t /*alpha*/) {
    p[0] = blue;
    p[1] = green;
    p[2] = red;
  }
  // A row of blue, green, red, alpha pixels (a block tile's).
  static void PutBgraRow(const uint8_t* from, uint8_t* to, uint32_t count) { PackBgrxRowToBgr(from, to, count); }
};

// Blue, green, red and 255: the plug-in's 32-bit surfaces, whose fourth byte the host never reads.
// Tiles keep their alpha there, which costs nothing.
struct BgrxLayout {
  static constexpr uint32_t kBytes = 4;
  static constexpr bool kAlpha = false;
  static constexpr bool kFloat = false;
  static void Put(uint8_t* p, uint8_t red, uint8_t green, uint8_t blue, uint8_t /*alpha*/) {
    p[0] = blue;
    p[1] = green;
    p[2] = red;
    p[3] = 255;
  }
  static void PutBgraRow(const uint8_t* from, uint8_t* to, uint32_t count) { CopyBgrxRow(from, to, count); }
};

// Red, green, blue and the format's alpha.
struct RgbaLayout {
  static constexpr uint32_t kBytes = 4;
  static constexpr bool kAlpha = true;
  static constexpr bool kFloat = false;
  static void Put(uint8_t* p, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    p[0] = red;
    p[1] = green;
    p[2] = blue;
    p[3] = alpha;
  }
  static void PutBgraRow(const uint8_t* from, uint8_t* to, uint32_t count) { SwapRedBlueRow(from, to, count); }
};

// Red, green, blue: GdkPixbuf's pixels of a format without alpha. The alpha is never stored.
struct RgbLayout {
  static constexpr uint32_t kBytes = 3;
  static constexpr bool kAlpha = false;
  static constexpr bool kFloat = false;
  static void Put(uint8_t* p, uint8_t red, uint8_t green, uint8_t blue, uint8_t /*alpha*/) {
    p[0] = red;
    p[1] = green;
    p[2] = blue;
  }
  static void PutBgraRow(const uint8_t* from, uint8_t* to, uint32_t count) { PackBgrxRowToRgb(from, to, count); }
};

// Red, green, blue, alpha as four native floats, given as their bits. 8-bit values become v / 255.
struct RgbaFloatLayout {
  static_assert(sizeof(float) == 4, "the sink's floats are single precision");
  static constexpr uint32_t kBytes = 16;
  static constexpr bool kAlpha = true;
  static constexpr bool kFloat = true;
  static void PutFloats(uint8_t* p, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    const uint32_t values[4] = {red, green, blue, alpha};
    std::memcpy(p, values, sizeof values);  // a float has the byte order of its bits
  }
  static void Put(uint8_t* p, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    PutFloats(p, kByteFloats.bits[red], kByteFloats.bits[green], kByteFloats.bits[blue], kByteFloats.bits[alpha]);
  }
  static void PutBgraRow(const uint8_t* from, uint8_t* to, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i, from += 4, to += kBytes) Put(to, from[2], from[1], from[0], from[3]);
  }
};

// Calls write with a value of the layout's type: write(BgrLayout{}), and so on.
template <typename Write>
decltype(auto) WithLayout(PixelLayout layout, Write&& write) {
  switch (layout) {
    case PixelLayout::kBgr:
      return write(BgrLayout{});
    case PixelLayout::kBgrx:
      return write(BgrxLayout{});
    case PixelLayout::kRgb:
      return write(RgbLayout{});
    case PixelLayout::kRgbaFloat:
      return write(RgbaFloatLayout{});
    case PixelLayout::kRgba:
      break;
  }
  return write(RgbaLayout{});
}

}  // namespace brellin::dds
