#include "dds/impl/dds_rows.h"

#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "dds/impl/byte_order.h"
#include "dds/impl/channel_convert.h"
#include "dds/impl/float_values.h"
#include "dds/impl/half_bytes.h"
#include "base/enum_order.h"
#include "base/invariant.h"
#include "base/pixel_pack.h"
#include "dds/impl/sink_layouts.h"
#include "dds/impl/yuv.h"

namespace brellin::dds {

namespace {

// What a row function needs besides the row: the width and the tables built once per image.
struct RowContext {
  uint32_t width;
  // kMasked: per output channel (red, green, blue, alpha) the field's shift, mask and width, and
  // the 8-bit value of every field value when the field is at most 8 bits wide. An absent field
  // has mask 0 and table[0] = the absent value (255 for the alpha).
  uint32_t shift[4];
  uint32_t mask[4];
  uint32_t bits[4];
  uint8_t table[4][256];
  // kChannels: per output channel an index into the converted channels; 4 holds 0, 5 holds 255.
  uint8_t channelIndex[4];
  const PixelFormatInfo* format;
  // Palette formats: blue, green, red, alpha of each entry.
  uint8_t palette[256][4];
};

using RowFunction = void (*)(const uint8_t* source, uint8_t* target, const RowContext& context);

// Each row writer is a template of the sink's layout (sink_layouts.h) and hands every pixel's
// alpha to its Put; the layouts that do not store it drop it, and with it the work of computing
// it, at compile time. Formats of more than 8 bits a channel give the layouts that take them
// (L::kFullValues) their full values, as floats, through PutFloats.
constexpr int kRed = 0, kGreen = 1, kBlue = 2, kAlpha = 3;

// --- 8-bit channels in byte order -------------------------------------------------------

// Whole rows of 4-byte pixels through the pixel packer; kStore is one of its row copies.
template <void (*kStore)(const uint8_t*, uint8_t*, uint32_t)>
void PackedRow(const uint8_t* s, uint8_t* d, const RowContext& c) {
  kStore(s, d, c.width);
}

void Bgr24To3(const uint8_t* s, uint8_t* d, const RowContext& c) { std::memcpy(d, s, size_t{c.width} * 3); }

// kR, kG, kB: the byte of each colour in the stored pixel; kAlphaByte that of the alpha, -1 for none.
template <class L, int kSource, int kR, int kG, int kB, int kAlphaByte>
void ByteOrderRow(const uint8_t* s, uint8_t* d, const RowContext& c) {
  for (uint32_t x = 0; x < c.width; ++x, s += kSource, d += L::kBytes) {
    L::Put(d, s[kR], s[kG], s[kB], kAlphaByte < 0 ? uint8_t{255} : s[kAlphaByte < 0 ? 0 : kAlphaByte]);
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

// The float of a field: value / max for a wide one, else its 8-bit value's.
inline uint32_t FieldFloat(const RowContext& c, int i, uint32_t pixel) {
  const uint32_t value = pixel >> c.shift[i] & c.mask[i];
  if (c.bits[i] > 8) return UnormToFloatBits(value, c.bits[i]);
  return kByteFloats.bits[c.table[i][value]];
}

template <class L, int kBytes, bool kWide>
void MaskedRow(const uint8_t* s, uint8_t* d, const RowContext& c) {
  for (uint32_t x = 0; x < c.width; ++x, s += kBytes, d += L::kBytes) {
    const uint32_t pixel = LoadPixel<kBytes>(s);
    if constexpr (L::kFullValues && kWide) {
      L::PutFloats(d, FieldFloat(c, kRed, pixel), FieldFloat(c, kGreen, pixel), FieldFloat(c, kBlue, pixel),
                   FieldFloat(c, kAlpha, pixel));
      continue;
    }
    // Only a layout that stores the alpha chose the row by its width too.
    uint8_t alpha = 255;
    if constexpr (L::kAlpha) alpha = Field<kWide>(c, kAlpha, pixel);
    L::Put(d, Field<kWide>(c, kRed, pixel), Field<kWide>(c, kGreen, pixel), Field<kWide>(c, kBlue, pixel), alpha);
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

// The channel's value as float bits: floating point as stored, normalized integers as their byte
// is read (signed ones -1..1 onto 0..1).
template <ChannelType kType>
inline uint32_t ChannelToFloatBits(const uint8_t* p) {
  switch (kType) {
    case ChannelType::kUnorm8:
      return kByteFloats.bits[p[0]];
    case ChannelType::kSnorm8:
      return SnormToFloatBits(p[0], 8);
    case ChannelType::kUnorm16:
      return UnormToFloatBits(LoadLe16(p), 16);
    case ChannelType::kSnorm16:
      return SnormToFloatBits(LoadLe16(p), 16);
    case ChannelType::kUnorm32:
      return UnormToFloatBits(LoadLe32(p), 32);
    case ChannelType::kSnorm32:
      return SnormToFloatBits(LoadLe32(p), 32);
    case ChannelType::kFloat16:
      return HalfToFloatBits(LoadLe16(p));
    case ChannelType::kFloat32:
      return LoadLe32(p);
  }
  return 0;
}

// The layout's value of a channel: its byte, or its float's bits.
template <class L>
using ChannelValue = std::conditional_t<L::kFullValues, uint32_t, uint8_t>;

template <class L, ChannelType kType>
void ChannelsRow(const uint8_t* s, uint8_t* d, const RowContext& c) {
  constexpr uint32_t kSize = ChannelBytes(kType);
  const uint32_t count = c.format->channelCount;
  using Value = ChannelValue<L>;
  Value values[6] = {0, 0, 0, 0, 0, L::kFullValues ? Value(kOneFloatBits) : Value(255)};
  for (uint32_t x = 0; x < c.width; ++x, d += L::kBytes) {
    for (uint32_t i = 0; i < count; ++i, s += kSize) {
      if constexpr (L::kFullValues) {
        values[i] = ChannelToFloatBits<kType>(s);
      } else {
        values[i] = ChannelToByte<kType>(s);
      }
    }
    const Value red = values[c.channelIndex[kRed]], green = values[c.channelIndex[kGreen]];
    const Value blue = values[c.channelIndex[kBlue]], alpha = values[c.channelIndex[kAlpha]];
    if constexpr (L::kFullValues) {
      L::PutFloats(d, red, green, blue, alpha);
    } else {
      L::Put(d, red, green, blue, alpha);
    }
  }
}

// Four half floats a pixel (the common floating-point texture): only the channels the layout
// stores are converted. A channel with no source reads channel 0 and masks it to its constant 0
// or 255.
template <class L>
void FourHalvesRow(const uint8_t* s, uint8_t* d, const RowContext& c) {
  constexpr int kShown = L::kAlpha ? 4 : 3;
  uint32_t offset[4], keep[4], fill[4];
  for (int i = 0; i < kShown; ++i) {
    const uint32_t index = c.channelIndex[i];
    const bool stored = index < 4;
    offset[i] = stored ? 2 * index : 0;
    keep[i] = stored ? 0xFF : 0;
    fill[i] = index == 5 ? 0xFF : 0;
  }
  for (uint32_t x = 0; x < c.width; ++x, s += 8, d += L::kBytes) {
    uint8_t value[4] = {0, 0, 0, 255};
    for (int i = 0; i < kShown; ++i) {
      value[i] = static_cast<uint8_t>((HalfTableToByte(LoadLe16(s + offset[i])) & keep[i]) | fill[i]);
    }
    L::Put(d, value[kRed], value[kGreen], value[kBlue], value[kAlpha]);
  }
}

// --- palettes -----------------------------------------------------------------------------

// P8 takes the entry's alpha (255 unless the header gives the pixels one); A8P8 holds the index
// in its low byte and its own alpha above it.
template <class L, int kBytes>
void PaletteRow(const uint8_t* s, uint8_t* d, const RowContext& c) {
  for (uint32_t x = 0; x < c.width; ++x, s += kBytes, d += L::kBytes) {
    const uint8_t* entry = c.palette[s[0]];
    L::Put(d, entry[2], entry[1], entry[0], kBytes == 2 ? s[kBytes - 1] : entry[3]);
  }
}

// --- pixel pairs ----------------------------------------------------------------------------

// Each 4 bytes hold two pixels; an odd width uses the first pixel of the last pair only.
// The formats below have no alpha: it is 255.
template <class L, int kY0, int kU, int kY1, int kV>
void YuvRow(const uint8_t* s, uint8_t* d, const RowContext& c) {
  uint32_t x = 0;
  for (; x + 1 < c.width; x += 2, s += 4, d += 2 * L::kBytes) {
    uint8_t rgb[3];
    YuvToRgb(s[kY0], s[kU], s[kV], rgb);
    L::Put(d, rgb[0], rgb[1], rgb[2], 255);
    YuvToRgb(s[kY1], s[kU], s[kV], rgb);
    L::Put(d + L::kBytes, rgb[0], rgb[1], rgb[2], 255);
  }
  if (x < c.width) {
    uint8_t rgb[3];
    YuvToRgb(s[kY0], s[kU], s[kV], rgb);
    L::Put(d, rgb[0], rgb[1], rgb[2], 255);
  }
}

// Two pixels share red and blue and have a green each.
template <class L, int kR, int kG0, int kB, int kG1>
void SharedRedBlueRow(const uint8_t* s, uint8_t* d, const RowContext& c) {
  uint32_t x = 0;
  for (; x + 1 < c.width; x += 2, s += 4, d += 2 * L::kBytes) {
    L::Put(d, s[kR], s[kG0], s[kB], 255);
    L::Put(d + L::kBytes, s[kR], s[kG1], s[kB], 255);
  }
  if (x < c.width) L::Put(d, s[kR], s[kG0], s[kB], 255);
}

// --- packed floating point ----------------------------------------------------------------

template <class L>
void R11G11B10FloatRow(const uint8_t* s, uint8_t* d, const RowContext& c) {
  for (uint32_t x = 0; x < c.width; ++x, s += 4, d += L::kBytes) {
    const uint32_t p = LoadLe32(s);
    const uint32_t r = p & 0x7FF, g = p >> 11 & 0x7FF, b = p >> 22;
    const uint32_t red = SmallFloatToFloatBits(0, r >> 6, r & 0x3F, 6);
    const uint32_t green = SmallFloatToFloatBits(0, g >> 6, g & 0x3F, 6);
    const uint32_t blue = SmallFloatToFloatBits(0, b >> 5, b & 0x1F, 5);
    if constexpr (L::kFullValues) {
      L::PutFloats(d, red, green, blue, kOneFloatBits);
    } else {
      L::Put(d, FloatBitsToByte(red), FloatBitsToByte(green), FloatBitsToByte(blue), 255);
    }
  }
}

template <class L>
void R9G9B9E5Row(const uint8_t* s, uint8_t* d, const RowContext& c) {
  for (uint32_t x = 0; x < c.width; ++x, s += 4, d += L::kBytes) {
    const uint32_t p = LoadLe32(s);
    const uint32_t e = p >> 27, red = p & 0x1FF, green = p >> 9 & 0x1FF, blue = p >> 18 & 0x1FF;
    if constexpr (L::kFullValues) {
      L::PutFloats(d, SharedExponentToFloatBits(red, e), SharedExponentToFloatBits(green, e),
                   SharedExponentToFloatBits(blue, e), kOneFloatBits);
    } else {
      L::Put(d, SharedExponentToByte(red, e), SharedExponentToByte(green, e), SharedExponentToByte(blue, e), 255);
    }
  }
}

// --- choosing the row function --------------------------------------------------------------

void PrepareField(const MaskField& field, uint8_t absentValue, int i, RowContext* c) {
  c->shift[i] = field.shift;
  c->bits[i] = field.bits;
  c->mask[i] = field.bits == 0 ? 0 : field.bits >= 32 ? 0xFFFFFFFFu : (1u << field.bits) - 1;
  if (field.bits == 0) {
    c->table[i][0] = absentValue;
  } else if (field.bits <= 8) {
    for (uint32_t v = 0; v <= c->mask[i]; ++v) c->table[i][v] = ReplicateBits(v, field.bits);
  }
}

void PrepareMasked(const PixelFormatInfo& format, RowContext* c) {
  // A luminance is one field shown in all three colours.
  for (int i = kRed; i <= kBlue; ++i) PrepareField(format.fields[format.luminance ? 0 : i], format.absentValue, i, c);
  PrepareField(format.alphaField, 255, kAlpha, c);
}

// The fields the layout stores: the alpha only where it is kept.
template <class L>
bool HasWideField(const RowContext& c) {
  return c.bits[kRed] > 8 || c.bits[kGreen] > 8 || c.bits[kBlue] > 8 || (L::kAlpha && c.bits[kAlpha] > 8);
}

// MaskedRow by the pixel's bytes less one, then whether a field is wider than 8 bits (none of a
// 1-byte pixel is).
template <class L>
constexpr RowFunction kMaskedRows[4][2] = {
    {MaskedRow<L, 1, false>, MaskedRow<L, 1, false>},
    {MaskedRow<L, 2, false>, MaskedRow<L, 2, true>},
    {MaskedRow<L, 3, false>, MaskedRow<L, 3, true>},
    {MaskedRow<L, 4, false>, MaskedRow<L, 4, true>},
};

template <class L>
RowFunction MaskedFunction(const PixelFormatInfo& format, const RowContext& c) {
  const uint32_t bytes = format.unitBytes;
  BRELLIN_INVARIANT(bytes >= 1 && bytes <= 4);  // the masked formats take 8 to 32 bits a pixel alone
  if (bytes < 1 || bytes > 4) return nullptr;
  return kMaskedRows<L>[bytes - 1][HasWideField<L>(c)];
}

// ChannelsRow by ChannelType.
template <class L>
constexpr RowFunction kChannelsRows[] = {
    ChannelsRow<L, ChannelType::kUnorm8>,  ChannelsRow<L, ChannelType::kSnorm8>,  ChannelsRow<L, ChannelType::kUnorm16>,
    ChannelsRow<L, ChannelType::kSnorm16>, ChannelsRow<L, ChannelType::kUnorm32>, ChannelsRow<L, ChannelType::kSnorm32>,
    ChannelsRow<L, ChannelType::kFloat16>, ChannelsRow<L, ChannelType::kFloat32>,
};
static_assert(IsEnumOrder<ChannelType>({ChannelType::kUnorm8, ChannelType::kSnorm8, ChannelType::kUnorm16,
                                        ChannelType::kSnorm16, ChannelType::kUnorm32, ChannelType::kSnorm32,
                                        ChannelType::kFloat16, ChannelType::kFloat32}),
              "kChannelsRows follows ChannelType's order");

template <class L>
RowFunction ChannelsFunction(const PixelFormatInfo& format) {
  if (!L::kFullValues && format.channelType == ChannelType::kFloat16 && format.channelCount == 4) {
    return FourHalvesRow<L>;
  }
  const size_t type = static_cast<size_t>(format.channelType);
  if (type >= std::size(kChannelsRows<L>)) return nullptr;
  return kChannelsRows<L>[type];
}

// The layouts whose stores of whole 4-byte rows are fast paths of their own.
template <class L>
constexpr bool kIsRgba = std::is_same_v<L, RgbaLayout>;
template <class L>
constexpr bool kIsBgr = std::is_same_v<L, BgrLayout>;
template <class L>
constexpr bool kIsBgrx = std::is_same_v<L, BgrxLayout>;

template <class L>
RowFunction ChooseRowFunction(const PixelFormatInfo& format, const RowContext& c) {
  switch (format.decoder) {
    case PixelDecoder::kBgra32:
      return PackedRow<L::PutBgraRow>;
    case PixelDecoder::kBgrx32:
      if constexpr (kIsBgr<L>) return PackedRow<PackBgrxRowToBgr>;
      if constexpr (kIsBgrx<L>) return PackedRow<CopyBgrxRowOpaque>;
      return ByteOrderRow<L, 4, 2, 1, 0, -1>;
    case PixelDecoder::kRgba32:
      if constexpr (kIsRgba<L>) return PackedRow<CopyBgrxRow>;
      return ByteOrderRow<L, 4, 0, 1, 2, 3>;
    case PixelDecoder::kRgbx32:
      if constexpr (kIsRgba<L>) return PackedRow<CopyBgrxRowOpaque>;
      return ByteOrderRow<L, 4, 0, 1, 2, -1>;
    case PixelDecoder::kBgr24:
      if constexpr (kIsBgr<L>) return Bgr24To3;
      return ByteOrderRow<L, 3, 2, 1, 0, -1>;
    case PixelDecoder::kMasked:
      return MaskedFunction<L>(format, c);
    case PixelDecoder::kChannels:
      return ChannelsFunction<L>(format);
    case PixelDecoder::kPalette8:
      return PaletteRow<L, 1>;
    case PixelDecoder::kPalette8Alpha:
      return PaletteRow<L, 2>;
    case PixelDecoder::kYuy2:
      return YuvRow<L, 0, 1, 2, 3>;
    case PixelDecoder::kUyvy:
      return YuvRow<L, 1, 0, 3, 2>;
    case PixelDecoder::kRgbg:
      return SharedRedBlueRow<L, 0, 1, 2, 3>;
    case PixelDecoder::kGrgb:
      return SharedRedBlueRow<L, 1, 0, 3, 2>;
    case PixelDecoder::kR11G11B10Float:
      return R11G11B10FloatRow<L>;
    case PixelDecoder::kR9G9B9E5:
      return R9G9B9E5Row<L>;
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
    for (int i = kRed; i <= kAlpha; ++i) {
      const uint8_t source = format.sources[i];
      context.channelIndex[i] = source == kSourceZero ? 4 : source == kSourceFull ? 5 : source;
    }
  }
  if (format.hasPalette) {
    BRELLIN_INVARIANT(palette != nullptr);  // the codec finds the palette before any row
    if (palette == nullptr) return false;
    // Entries are red, green, blue, flags (PALETTEENTRY order); a texture palette's flags are its
    // alpha where the header says the pixels have one (A8P8 takes its own).
    const uint8_t* entry = palette;
    for (int i = 0; i < 256; ++i, entry += 4) {
      context.palette[i][0] = entry[2];
      context.palette[i][1] = entry[1];
      context.palette[i][2] = entry[0];
      context.palette[i][3] = format.paletteAlpha ? entry[3] : 255;
    }
  }
  const RowFunction row = WithLayout(sink.layout, format.premultiplied,
                                     [&](auto layout) { return ChooseRowFunction<decltype(layout)>(format, context); });
  BRELLIN_INVARIANT(row != nullptr);  // every row format of the table has its writer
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
