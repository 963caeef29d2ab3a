// The sink's pixel layouts as types, so every writer is instantiated once per layout with its
// pixel size and byte order known at compile time: no per-pixel test of the layout. Writers hand
// Put 8-bit values; where a format holds more than 8 bits a channel, writers of a layout with
// kFullValues give PutFloats the full values (the bits of single floats) instead.
#pragma once

#include <cstdint>
#include <cstring>

#include "dds/impl/channel_convert.h"
#include "dds/impl/float_values.h"
#include "base/pixel_pack.h"
#include "dds/pixel_sink.h"

namespace brellin::dds {

// Blue, green, red: the plug-in's 24-bit surfaces. The alpha is never stored.
struct BgrLayout {
  static constexpr uint32_t kBytes = 3;
  static constexpr bool kAlpha = false;
  static constexpr bool kFullValues = false;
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
  static constexpr bool kFullValues = false;
  static void Put(uint8_t* p, uint8_t red, uint8_t green, uint8_t blue, uint8_t /*alpha*/) {
    p[0] = blue;
    p[1] = green;
    p[2] = red;
    p[3] = 255;
  }
  static void PutBgraRow(const uint8_t* from, uint8_t* to, uint32_t count) { CopyBgrxRow(from, to, count); }
};

// Red, green, blue and the format's alpha, as stored.
struct RgbaLayout {
  static constexpr uint32_t kBytes = 4;
  static constexpr bool kAlpha = true;
  static constexpr bool kFullValues = false;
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
  static constexpr bool kFullValues = false;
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
  static constexpr bool kFullValues = true;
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

// --- the alpha of premultiplied files ----------------------------------------------------
// A file that stores its colours multiplied by the alpha (DX10 alpha mode 2, DXT2, DXT4) gives the
// RGBA layouts straight colours, divided by the alpha at the format's full precision before any
// rounding to bytes; the premultiplied layout takes the others' colours multiplied by it.

// round(colour × 255 ÷ alpha), at most 255 (a colour above its alpha is none a premultiplied
// picture holds, and shows full); 0 where the alpha is 0.
inline uint8_t StraightByte(uint32_t colour, uint32_t alpha) {
  if (alpha == 0) return 0;
  const uint32_t value = (colour * 255 + alpha / 2) / alpha;
  return static_cast<uint8_t>(value > 255 ? 255 : value);
}

// round(colour × alpha ÷ 255): never a tie, 255 being odd.
inline uint8_t PremultipliedByte(uint32_t colour, uint32_t alpha) {
  return static_cast<uint8_t>((colour * alpha + 127) / 255);
}

template <class L>
void PutEachBgra(const uint8_t* from, uint8_t* to, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i, from += 4, to += L::kBytes) L::Put(to, from[2], from[1], from[0], from[3]);
}

// kRgba of a premultiplied file.
struct StraightRgbaLayout {
  static constexpr uint32_t kBytes = 4;
  static constexpr bool kAlpha = true;
  static constexpr bool kFullValues = true;
  static void Put(uint8_t* p, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    if (alpha == 255) return RgbaLayout::Put(p, red, green, blue, alpha);
    RgbaLayout::Put(p, StraightByte(red, alpha), StraightByte(green, alpha), StraightByte(blue, alpha), alpha);
  }
  static void PutFloats(uint8_t* p, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    RgbaLayout::Put(p, FloatBitsToByte(FloatQuotientBits(red, alpha)), FloatBitsToByte(FloatQuotientBits(green, alpha)),
                    FloatBitsToByte(FloatQuotientBits(blue, alpha)), FloatBitsToByte(alpha));
  }
  static void PutBgraRow(const uint8_t* from, uint8_t* to, uint32_t count) {
    PutEachBgra<StraightRgbaLayout>(from, to, count);
  }
};

// kRgbaFloat of a premultiplied file: 8-bit colours become colour ÷ alpha, unclamped.
struct StraightRgbaFloatLayout {
  static constexpr uint32_t kBytes = 16;
  static constexpr bool kAlpha = true;
  static constexpr bool kFullValues = true;
  static uint32_t Quotient(uint8_t colour, uint8_t alpha) { return alpha == 0 ? 0 : RatioToFloatBits(colour, alpha); }
  static void Put(uint8_t* p, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    if (alpha == 255) return RgbaFloatLayout::Put(p, red, green, blue, alpha);
    RgbaFloatLayout::PutFloats(p, Quotient(red, alpha), Quotient(green, alpha), Quotient(blue, alpha),
                               kByteFloats.bits[alpha]);
  }
  static void PutFloats(uint8_t* p, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    RgbaFloatLayout::PutFloats(p, FloatQuotientBits(red, alpha), FloatQuotientBits(green, alpha),
                               FloatQuotientBits(blue, alpha), alpha);
  }
  static void PutBgraRow(const uint8_t* from, uint8_t* to, uint32_t count) {
    PutEachBgra<StraightRgbaFloatLayout>(from, to, count);
  }
};

// kRgbaPremultiplied of a file with straight alpha (or none, which changes nothing).
struct PremultipliedRgbaLayout {
  static constexpr uint32_t kBytes = 4;
  static constexpr bool kAlpha = true;
  static constexpr bool kFullValues = false;
  static void Put(uint8_t* p, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    if (alpha == 255) return RgbaLayout::Put(p, red, green, blue, alpha);
    RgbaLayout::Put(p, PremultipliedByte(red, alpha), PremultipliedByte(green, alpha), PremultipliedByte(blue, alpha),
                    alpha);
  }
  static void PutBgraRow(const uint8_t* from, uint8_t* to, uint32_t count) {
    PutEachBgra<PremultipliedRgbaLayout>(from, to, count);
  }
};

// Calls write with a value of the layout's type for pixels stored premultiplied or not:
// write(BgrLayout{}), and so on. The plug-in's BGR and BGRX show the colours as stored: a
// premultiplied colour is the picture over black.
template <typename Write>
decltype(auto) WithLayout(PixelLayout layout, bool premultiplied, Write&& write) {
  switch (layout) {
    case PixelLayout::kBgr:
      return write(BgrLayout{});
    case PixelLayout::kBgrx:
      return write(BgrxLayout{});
    case PixelLayout::kRgb:
      return write(RgbLayout{});
    case PixelLayout::kRgbaFloat:
      if (premultiplied) return write(StraightRgbaFloatLayout{});
      return write(RgbaFloatLayout{});
    case PixelLayout::kRgbaPremultiplied:
      if (!premultiplied) return write(PremultipliedRgbaLayout{});
      break;
    case PixelLayout::kRgba:
      if (premultiplied) return write(StraightRgbaLayout{});
      break;
  }
  return write(RgbaLayout{});
}

}  // namespace brellin::dds
