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

// What a 4-byte pixel of 8-bit values holds after its colours: nothing (a 3-byte pixel), 255 or
// the alpha.
enum class FourthByte { kNone, kOpaque, kAlpha };

// The layouts of 8-bit values: red in byte kRedByte (0 or 2), green in byte 1, blue in the other
// and the fourth byte as kFourth says. kBgraRow stores a row of blue, green, red, alpha pixels
// (a block tile's).

template <int kRedByte, FourthByte kFourth, void (*kBgraRow)(const uint8_t*, uint8_t*, uint32_t)>
struct ByteLayout {
  static_assert(kRedByte == 0 || kRedByte == 2, "red and blue take the first and third bytes");
  static constexpr uint32_t kBytes = kFourth == FourthByte::kNone ? 3 : 4;
  static constexpr bool kAlpha = kFourth == FourthByte::kAlpha;
  static constexpr bool kFullValues = false;
  static void Put(uint8_t* p, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    p[0] = kRedByte == 0 ? red : blue;
    p[1] = green;
    p[2] = kRedByte == 0 ? blue : red;
    if constexpr (kFourth == FourthByte::kOpaque) p[3] = 255;
    if constexpr (kFourth == FourthByte::kAlpha) p[3] = alpha;
  }
  static void PutBgraRow(const uint8_t* from, uint8_t* to, uint32_t count) { kBgraRow(from, to, count); }
};

// Blue, green, red: the plug-in's 24-bit surfaces. The alpha is never stored.
using BgrLayout = ByteLayout<2, FourthByte::kNone, PackBgrxRowToBgr>;
// Blue, green, red and 255: the plug-in's 32-bit surfaces, whose fourth byte the host never reads.
// Tiles keep their alpha there, which costs nothing.
using BgrxLayout = ByteLayout<2, FourthByte::kOpaque, CopyBgrxRow>;
// Red, green, blue and the format's alpha, as stored.
using RgbaLayout = ByteLayout<0, FourthByte::kAlpha, SwapRedBlueRow>;
// Red, green, blue: GdkPixbuf's pixels of a format without alpha. The alpha is never stored.
using RgbLayout = ByteLayout<0, FourthByte::kNone, PackBgrxRowToRgb>;

// A row of blue, green, red, alpha pixels, one Put a pixel: the layouts without a row copy of their own.
template <class L>
void PutEachBgra(const uint8_t* from, uint8_t* to, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i, from += 4, to += L::kBytes) L::Put(to, from[2], from[1], from[0], from[3]);
}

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
    PutEachBgra<RgbaFloatLayout>(from, to, count);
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

// colour ÷ alpha as a float's bits, unclamped; 0 where the alpha is 0.
inline uint32_t StraightFloatBits(uint32_t colour, uint32_t alpha) {
  return alpha == 0 ? 0 : RatioToFloatBits(colour, alpha);
}

// round(colour × alpha ÷ 255): never a tie, 255 being odd.
inline uint8_t PremultipliedByte(uint32_t colour, uint32_t alpha) {
  return static_cast<uint8_t>((colour * alpha + 127) / 255);
}

// Layout Stored with each 8-bit colour of a pixel that is not opaque weighted by its alpha on the
// way: kWeight(colour, alpha) gives Stored's own value, a byte or (where Stored takes full values)
// a float's bits.
template <class Stored, auto kWeight>
struct AlphaWeightedLayout {
  static constexpr uint32_t kBytes = Stored::kBytes;
  static constexpr bool kAlpha = true;
  static constexpr bool kFullValues = false;
  static void Put(uint8_t* p, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    if (alpha == 255) return Stored::Put(p, red, green, blue, alpha);
    if constexpr (Stored::kFullValues) {
      Stored::PutFloats(p, kWeight(red, alpha), kWeight(green, alpha), kWeight(blue, alpha), kByteFloats.bits[alpha]);
    } else {
      Stored::Put(p, kWeight(red, alpha), kWeight(green, alpha), kWeight(blue, alpha), alpha);
    }
  }
  static void PutBgraRow(const uint8_t* from, uint8_t* to, uint32_t count) {
    PutEachBgra<AlphaWeightedLayout>(from, to, count);
  }
};

// The straight colours of a premultiplied file in layout Stored: full values too are divided by
// the alpha, at their own precision, before Stored takes them (as bytes where it takes no more).
template <class Stored, auto kDivide>
struct StraightLayout : AlphaWeightedLayout<Stored, kDivide> {
  static constexpr bool kFullValues = true;
  static void PutFloats(uint8_t* p, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    if constexpr (Stored::kFullValues) {
      Stored::PutFloats(p, FloatQuotientBits(red, alpha), FloatQuotientBits(green, alpha),
                        FloatQuotientBits(blue, alpha), alpha);
    } else {
      Stored::Put(p, FloatBitsToByte(FloatQuotientBits(red, alpha)), FloatBitsToByte(FloatQuotientBits(green, alpha)),
                  FloatBitsToByte(FloatQuotientBits(blue, alpha)), FloatBitsToByte(alpha));
    }
  }
};

// kRgba of a premultiplied file.
using StraightRgbaLayout = StraightLayout<RgbaLayout, StraightByte>;
// kRgbaFloat of a premultiplied file: 8-bit colours become colour ÷ alpha, unclamped.
using StraightRgbaFloatLayout = StraightLayout<RgbaFloatLayout, StraightFloatBits>;
// kRgbaPremultiplied of a file with straight alpha (or none, which changes nothing).
using PremultipliedRgbaLayout = AlphaWeightedLayout<RgbaLayout, PremultipliedByte>;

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
