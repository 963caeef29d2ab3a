#include "dds/dds_rows.h"

#include <cstddef>
#include <cstring>

#include "dds/byte_order.h"
#include "dds/channel_convert.h"
#include "dds/half_bytes.h"
#include "dds/yuv.h"

namespace brellin::dds {

namespace {

// What a row function needs besides the row: the width and the tables built once per image.
struct RowContext {
  uint32_t width;
  // kMasked: per output colour (red, green, blue) the field's shift, mask and width, and the
  // 8-bit value of every field value when the field is at most 8 bits wide. An absent field has
  // mask 0 and table[0] = the absent value.
  uint32_t shift[3];
  uint32_t mask[3];
  uint32_t bits[3];
  uint8_t table[3][256];
  // kChannels: per output colour an index into the converted channels; 4 holds 0, 5 holds 255.
  uint8_t channelIndex[3];
  const PixelFormatInfo* format;
  // Palette formats: blue, green, red of each entry.
  uint8_t palette[256][3];
};

using RowFunction = void (*)(const uint8_t* source, uint8_t* target, const RowContext& context);

template <int kTarget>
inline void Put(uint8_t* p, uint8_t red, uint8_t green, uint8_t blue) {
  p[0] = blue;
  p[1] = green;
  p[2] = red;
  // Only blue, green and red reach the host; byte 3 of a 4-byte surface is written as 255.
  if (kTarget == 4) p[3] = 255;
}

// --- 8-bit channels in byte order -------------------------------------------------------

void Bgra32To4(const uint8_t* s, uint8_t* d, const RowContext& c) { std::memcpy(d, s, size_t{c.width} * 4); }

void Bgrx32To4(const uint8_t* s, uint8_t* d, const RowContext& c) {
  std::memcpy(d, s, size_t{c.width} * 4);
  for (uint32_t x = 0; x < c.width; ++x) d[4 * x + 3] = 255;  // the stored byte is not an alpha
}

void Bgr24To3(const uint8_t* s, uint8_t* d, const RowContext& c) { std::memcpy(d, s, size_t{c.width} * 3); }

// Blue, green, red, alpha to blue, green, red: four pixels at a time as three word stores on a
// little-endian machine, the rest byte by byte.
void Bgra32To3(const uint8_t* s, uint8_t* d, const RowContext& c) {
  uint32_t x = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  for (; x + 4 <= c.width; x += 4, s += 16, d += 12) {
    const uint32_t p0 = LoadLe32(s), p1 = LoadLe32(s + 4), p2 = LoadLe32(s + 8), p3 = LoadLe32(s + 12);
    const uint32_t words[3] = {(p0 & 0xFFFFFF) | p1 << 24, (p1 >> 8 & 0xFFFF) | p2 << 16, (p2 >> 16 & 0xFF) | p3 << 8};
    std::memcpy(d, words, 12);
  }
#endif
  for (; x < c.width; ++x, s += 4, d += 3) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  }
}

template <int kTarget, int kSource, bool kSwapRedBlue>
void ByteOrderRow(const uint8_t* s, uint8_t* d, const RowContext& c) {
  for (uint32_t x = 0; x < c.width; ++x, s += kSource, d += kTarget) {
    if (kSwapRedBlue) {
      Put<kTarget>(d, s[0], s[1], s[2]);
    } else {
      Put<kTarget>(d, s[2], s[1], s[0]);
    }
  }
}

// --- integer bit fields -----------------------------------------------------------------

template <int kBytes>
inline uint32_t LoadPixel(const uint8_t* p) {
  if (kBytes == 1) return p[0];
  if (kBytes == 2) return LoadLe16(p);
  if (kBytes == 3) return LoadLe24(p);
  return LoadLe32(p);
}

// kWide: a field is wider than 8 bits and rounds (slower); else every field is a table look-up.
template <bool kWide>
inline uint8_t Field(const RowContext& c, int i, uint32_t pixel) {
  const uint32_t value = pixel >> c.shift[i] & c.mask[i];
  if (kWide && c.bits[i] > 8) return RoundUnorm(value, c.bits[i]);
  return c.table[i][value];
}

template <int kTarget, int kBytes, bool kWide>
void MaskedRow(const uint8_t* s, uint8_t* d, const RowContext& c) {
  for (uint32_t x = 0; x < c.width; ++x, s += kBytes, d += kTarget) {
    const uint32_t pixel = LoadPixel<kBytes>(s);
    Put<kTarget>(d, Field<kWide>(c, 0, pixel), Field<kWide>(c, 1, pixel), Field<kWide>(c, 2, pixel));
  }
}

// --- equal numeric channels -------------------------------------------------------------

template <ChannelType kType>
inline uint8_t ChannelToByte(const uint8_t* p) {
  switch (kType) {
    case ChannelType::kUnorm8:
      return p[0];
    case ChannelType::kSnorm8:
      return Snorm8ToByte(p[0]);
    case ChannelType::kUnorm16:
      return Unorm16ToByte(LoadLe16(p));
    case ChannelType::kSnorm16:
      return Snorm16ToByte(LoadLe16(p));
    case ChannelType::kUnorm32:
      return RoundUnorm(LoadLe32(p), 32);
    case ChannelType::kSnorm32:
      return Snorm32ToByte(LoadLe32(p));
    case ChannelType::kFloat16:
      return HalfTableToByte(LoadLe16(p));
    case ChannelType::kFloat32:
      return FloatBitsToByte(LoadLe32(p));
  }
  return 0;
}

template <int kTarget, ChannelType kType, int kSize>
void ChannelsRow(const uint8_t* s, uint8_t* d, const RowContext& c) {
  const uint32_t count = c.format->channelCount;
  uint8_t values[6] = {0, 0, 0, 0, 0, 255};
  for (uint32_t x = 0; x < c.width; ++x, d += kTarget) {
    for (uint32_t i = 0; i < count; ++i, s += kSize) values[i] = ChannelToByte<kType>(s);
    Put<kTarget>(d, values[c.channelIndex[0]], values[c.channelIndex[1]], values[c.channelIndex[2]]);
  }
}

// Four half floats a pixel (the common floating-point texture): only the three channels shown
// are converted. A colour with no channel reads channel 0 and masks it to its constant 0 or 255.
template <int kTarget>
void FourHalvesRow(const uint8_t* s, uint8_t* d, const RowContext& c) {
  uint32_t offset[3], keep[3], fill[3];
  for (int i = 0; i < 3; ++i) {
    const uint32_t index = c.channelIndex[i];
    const bool stored = index < 4;
    offset[i] = stored ? 2 * index : 0;
    keep[i] = stored ? 0xFF : 0;
    fill[i] = index == 5 ? 0xFF : 0;
  }
  for (uint32_t x = 0; x < c.width; ++x, s += 8, d += kTarget) {
    uint8_t colour[3];
    for (int i = 0; i < 3; ++i) {
      colour[i] = static_cast<uint8_t>((HalfTableToByte(LoadLe16(s + offset[i])) & keep[i]) | fill[i]);
    }
    Put<kTarget>(d, colour[0], colour[1], colour[2]);
  }
}

// --- palettes -----------------------------------------------------------------------------

template <int kTarget, int kBytes>
void PaletteRow(const uint8_t* s, uint8_t* d, const RowContext& c) {
  // A8P8 holds the index in its low byte, the alpha above it.
  for (uint32_t x = 0; x < c.width; ++x, s += kBytes, d += kTarget) {
    const uint8_t* entry = c.palette[s[0]];
    Put<kTarget>(d, entry[2], entry[1], entry[0]);
  }
}

// --- pixel pairs ----------------------------------------------------------------------------

// Each 4 bytes hold two pixels; an odd width uses the first pixel of the last pair only.
template <int kTarget, int kY0, int kU, int kY1, int kV>
void YuvRow(const uint8_t* s, uint8_t* d, const RowContext& c) {
  uint32_t x = 0;
  for (; x + 1 < c.width; x += 2, s += 4, d += 2 * kTarget) {
    uint8_t rgb[3];
    YuvToRgb(s[kY0], s[kU], s[kV], rgb);
    Put<kTarget>(d, rgb[0], rgb[1], rgb[2]);
    YuvToRgb(s[kY1], s[kU], s[kV], rgb);
    Put<kTarget>(d + kTarget, rgb[0], rgb[1], rgb[2]);
  }
  if (x < c.width) {
    uint8_t rgb[3];
    YuvToRgb(s[kY0], s[kU], s[kV], rgb);
    Put<kTarget>(d, rgb[0], rgb[1], rgb[2]);
  }
}

// Two pixels share red and blue and have a green each.
template <int kTarget, int kR, int kG0, int kB, int kG1>
void SharedRedBlueRow(const uint8_t* s, uint8_t* d, const RowContext& c) {
  uint32_t x = 0;
  for (; x + 1 < c.width; x += 2, s += 4, d += 2 * kTarget) {
    Put<kTarget>(d, s[kR], s[kG0], s[kB]);
    Put<kTarget>(d + kTarget, s[kR], s[kG1], s[kB]);
  }
  if (x < c.width) Put<kTarget>(d, s[kR], s[kG0], s[kB]);
}

// --- packed floating point ----------------------------------------------------------------

template <int kTarget>
void R11G11B10FloatRow(const uint8_t* s, uint8_t* d, const RowContext& c) {
  for (uint32_t x = 0; x < c.width; ++x, s += 4, d += kTarget) {
    const uint32_t p = LoadLe32(s);
    const uint32_t r = p & 0x7FF, g = p >> 11 & 0x7FF, b = p >> 22;
    Put<kTarget>(d, FloatBitsToByte(SmallFloatToFloatBits(0, r >> 6, r & 0x3F, 6)),
                 FloatBitsToByte(SmallFloatToFloatBits(0, g >> 6, g & 0x3F, 6)),
                 FloatBitsToByte(SmallFloatToFloatBits(0, b >> 5, b & 0x1F, 5)));
  }
}

template <int kTarget>
void R9G9B9E5Row(const uint8_t* s, uint8_t* d, const RowContext& c) {
  for (uint32_t x = 0; x < c.width; ++x, s += 4, d += kTarget) {
    const uint32_t p = LoadLe32(s);
    const uint32_t e = p >> 27;
    Put<kTarget>(d, SharedExponentToByte(p & 0x1FF, e), SharedExponentToByte(p >> 9 & 0x1FF, e),
                 SharedExponentToByte(p >> 18 & 0x1FF, e));
  }
}

// --- choosing the row function --------------------------------------------------------------

void PrepareMasked(const PixelFormatInfo& format, RowContext* c) {
  for (int i = 0; i < 3; ++i) {
    // A luminance is one field shown in all three colours.
    const MaskField& field = format.fields[format.luminance ? 0 : i];
    c->shift[i] = field.shift;
    c->bits[i] = field.bits;
    c->mask[i] = field.bits == 0 ? 0 : field.bits >= 32 ? 0xFFFFFFFFu : (1u << field.bits) - 1;
    if (field.bits == 0) {
      c->table[i][0] = format.absentValue;
    } else if (field.bits <= 8) {
      for (uint32_t v = 0; v <= c->mask[i]; ++v) c->table[i][v] = ReplicateBits(v, field.bits);
    }
  }
}

bool HasWideField(const RowContext& c) { return c.bits[0] > 8 || c.bits[1] > 8 || c.bits[2] > 8; }

template <int kTarget>
RowFunction MaskedFunction(const PixelFormatInfo& format, const RowContext& c) {
  const bool wide = HasWideField(c);
  switch (format.unitBytes) {
    case 1:
      return MaskedRow<kTarget, 1, false>;
    case 2:
      return wide ? MaskedRow<kTarget, 2, true> : MaskedRow<kTarget, 2, false>;
    case 3:
      return wide ? MaskedRow<kTarget, 3, true> : MaskedRow<kTarget, 3, false>;
    default:
      return wide ? MaskedRow<kTarget, 4, true> : MaskedRow<kTarget, 4, false>;
  }
}

template <int kTarget>
RowFunction ChannelsFunction(const PixelFormatInfo& format) {
  if (format.channelType == ChannelType::kFloat16 && format.channelCount == 4) {
    return FourHalvesRow<kTarget>;
  }
  switch (format.channelType) {
    case ChannelType::kUnorm8:
      return ChannelsRow<kTarget, ChannelType::kUnorm8, 1>;
    case ChannelType::kSnorm8:
      return ChannelsRow<kTarget, ChannelType::kSnorm8, 1>;
    case ChannelType::kUnorm16:
      return ChannelsRow<kTarget, ChannelType::kUnorm16, 2>;
    case ChannelType::kSnorm16:
      return ChannelsRow<kTarget, ChannelType::kSnorm16, 2>;
    case ChannelType::kUnorm32:
      return ChannelsRow<kTarget, ChannelType::kUnorm32, 4>;
    case ChannelType::kSnorm32:
      return ChannelsRow<kTarget, ChannelType::kSnorm32, 4>;
    case ChannelType::kFloat16:
      return ChannelsRow<kTarget, ChannelType::kFloat16, 2>;
    case ChannelType::kFloat32:
      return ChannelsRow<kTarget, ChannelType::kFloat32, 4>;
  }
  return nullptr;
}

template <int kTarget>
RowFunction ChooseRowFunction(const PixelFormatInfo& format, const RowContext& c) {
  switch (format.decoder) {
    case PixelDecoder::kBgra32:
      return kTarget == 4 ? Bgra32To4 : Bgra32To3;
    case PixelDecoder::kBgrx32:
      return kTarget == 4 ? Bgrx32To4 : Bgra32To3;
    case PixelDecoder::kRgba32:
    case PixelDecoder::kRgbx32:
      return ByteOrderRow<kTarget, 4, true>;
    case PixelDecoder::kBgr24:
      return kTarget == 3 ? Bgr24To3 : ByteOrderRow<kTarget, 3, false>;
    case PixelDecoder::kMasked:
      return MaskedFunction<kTarget>(format, c);
    case PixelDecoder::kChannels:
      return ChannelsFunction<kTarget>(format);
    case PixelDecoder::kPalette8:
      return PaletteRow<kTarget, 1>;
    case PixelDecoder::kPalette8Alpha:
      return PaletteRow<kTarget, 2>;
    case PixelDecoder::kYuy2:
      return YuvRow<kTarget, 0, 1, 2, 3>;
    case PixelDecoder::kUyvy:
      return YuvRow<kTarget, 1, 0, 3, 2>;
    case PixelDecoder::kRgbg:
      return SharedRedBlueRow<kTarget, 0, 1, 2, 3>;
    case PixelDecoder::kGrgb:
      return SharedRedBlueRow<kTarget, 1, 0, 3, 2>;
    case PixelDecoder::kR11G11B10Float:
      return R11G11B10FloatRow<kTarget>;
    case PixelDecoder::kR9G9B9E5:
      return R9G9B9E5Row<kTarget>;
    default:
      return nullptr;  // block formats are not written by rows
  }
}

}  // namespace

bool WriteRowImage(const PixelFormatInfo& format, const LevelLayout& level, const uint8_t* pixels,
                   const uint8_t* palette, const PixelSink& sink) {
  RowContext context;
  context.width = level.width;
  context.format = &format;
  if (format.decoder == PixelDecoder::kMasked) PrepareMasked(format, &context);
  if (format.decoder == PixelDecoder::kChannels) {
    for (int i = 0; i < 3; ++i) {
      const uint8_t source = format.sources[i];
      context.channelIndex[i] = source == kSourceZero ? 4 : source == kSourceFull ? 5 : source;
    }
  }
  if (format.hasPalette) {
    if (palette == nullptr) return false;
    // Entries are red, green, blue, flags (PALETTEENTRY order).
    const uint8_t* entry = palette;
    for (int i = 0; i < 256; ++i, entry += 4) {
      context.palette[i][0] = entry[2];
      context.palette[i][1] = entry[1];
      context.palette[i][2] = entry[0];
    }
  }
  const RowFunction row = sink.layout == PixelLayout::kBgr ? ChooseRowFunction<3>(format, context)
                                                           : ChooseRowFunction<4>(format, context);
  if (row == nullptr) return false;
  const uint8_t* source = pixels;
  const size_t rowBytes = static_cast<size_t>(level.rowBytes);
  uint8_t* target = sink.bits;
  for (uint32_t y = 0; y < level.rowCount; ++y, source += rowBytes, target += sink.pitch) {
    row(source, target, context);
  }
  return true;
}

}  // namespace brellin::dds
