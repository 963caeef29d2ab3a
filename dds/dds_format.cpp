#include "dds/dds_format.h"

#include "dds/format_codes.h"
#include "dds/format_table.h"

namespace brellin::dds {

namespace {

using F = Format;

// A mask must be one run of set bits within the pixel.
bool ReadMaskField(uint32_t mask, uint32_t bitCount, MaskField* field) {
  *field = MaskField{0, 0};
  if (mask == 0) return true;
  if (bitCount < 32 && (mask >> bitCount) != 0) return false;
  uint8_t shift = 0;
  while ((mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  uint8_t bits = 0;
  while ((mask & 1) != 0) {
    mask >>= 1;
    ++bits;
  }
  if (mask != 0) return false;  // a second run: not contiguous
  *field = MaskField{shift, bits};
  return true;
}

bool IsPixelBitCount(uint32_t bitCount) { return bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32; }

struct Masks {
  uint32_t red, green, blue, alpha;  // alpha 0 when the format has none
};

// A kMasked format (or a byte-order fast path) over masks that must not overlap.
Status MaskedInfo(Format format, uint32_t bitCount, const Masks& m, PixelFormatInfo* info) {
  if (!IsPixelBitCount(bitCount)) return UnsupportedFormat(FormatOrigin::kBitMasks, bitCount);
  if ((m.red & m.green) != 0 || (m.red & m.blue) != 0 || (m.green & m.blue) != 0 ||
      ((m.red | m.green | m.blue) & m.alpha) != 0) {
    return Fail(StatusCode::kInconsistentMasks);
  }
  const FormatStorage& storage = RowOf(format).storage;
  PixelFormatInfo result{};
  result.format = format;
  result.decoder = PixelDecoder::kMasked;
  result.unitWidth = 1;
  result.unitHeight = 1;
  result.unitBytes = bitCount / 8;
  if (!ReadMaskField(m.red, bitCount, &result.fields[0]) || !ReadMaskField(m.green, bitCount, &result.fields[1]) ||
      !ReadMaskField(m.blue, bitCount, &result.fields[2]) || !ReadMaskField(m.alpha, bitCount, &result.alphaField)) {
    return Fail(StatusCode::kInconsistentMasks);
  }
  result.absentValue = storage.absentValue;
  result.luminance = storage.luminance;
  // The fast paths take a whole alpha byte or none; a narrower alpha stays a bit field.
  const bool byteAlpha = m.alpha == 0xFF000000 || m.alpha == 0;
  if (!storage.luminance && byteAlpha) {
    if (bitCount == 32 && m.red == 0xFF0000 && m.green == 0xFF00 && m.blue == 0xFF) {
      result.decoder = m.alpha == 0xFF000000 ? PixelDecoder::kBgra32 : PixelDecoder::kBgrx32;
    } else if (bitCount == 32 && m.red == 0xFF && m.green == 0xFF00 && m.blue == 0xFF0000) {
      result.decoder = m.alpha == 0xFF000000 ? PixelDecoder::kRgba32 : PixelDecoder::kRgbx32;
    } else if (bitCount == 24 && m.red == 0xFF0000 && m.green == 0xFF00 && m.blue == 0xFF) {
      result.decoder = PixelDecoder::kBgr24;
    }
  }
  *info = result;
  return kOk;
}

// A format of the table, with its own masks where it has them.
Status FormatInfo(Format format, PixelFormatInfo* info) {
  const FormatStorage& s = RowOf(format).storage;
  if (s.decoder == PixelDecoder::kMasked) {
    return MaskedInfo(format, s.unitBytes * 8u, Masks{s.masks[0], s.masks[1], s.masks[2], s.masks[3]}, info);
  }
  PixelFormatInfo result{};
  result.format = format;
  result.decoder = s.decoder;
  result.unitWidth = s.unitWidth;
  result.unitHeight = s.unitHeight;
  result.unitBytes = s.unitBytes;
  result.hasPalette = s.decoder == PixelDecoder::kPalette8 || s.decoder == PixelDecoder::kPalette8Alpha;
  result.channelType = s.channelType;
  result.channelCount = s.channelCount;
  for (int i = 0; i < 3; ++i) result.sources[i] = s.sources[i];
  // The fourth of four channels is the alpha, and so is a lone channel no colour shows (A8).
  const bool alphaOnly = s.channelCount == 1 && s.sources[0] == kSourceZero && s.sources[1] == kSourceZero &&
                         s.sources[2] == kSourceZero;
  result.sources[3] = s.channelCount == 4 ? 3 : alphaOnly ? 0 : kSourceFull;
  *info = result;
  return kOk;
}

struct KnownMasks {
  uint32_t bitCount;
  Masks masks;
  Format format;
};

// The bit-mask formats of Direct3D 9 that the texture library recognises in a DDS file, with the
// masks as the files carry them. The 10:10:10:2 ones name each other's red and blue: writers of
// these files, D3DX first among them, swap the two, and the files in circulation and their readers
// follow them; the table's rows hold the fields as the pixels mean them.
constexpr KnownMasks kKnownRgbMasks[] = {
    {24, {0xFF0000, 0xFF00, 0xFF, 0}, F::kR8G8B8},
    {32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, F::kA8R8G8B8},
    {32, {0xFF0000, 0xFF00, 0xFF, 0}, F::kX8R8G8B8},
    {16, {0xF800, 0x7E0, 0x1F, 0}, F::kR5G6B5},
    {16, {0x7C00, 0x3E0, 0x1F, 0}, F::kX1R5G5B5},
    {16, {0x7C00, 0x3E0, 0x1F, 0x8000}, F::kA1R5G5B5},
    {16, {0xF00, 0xF0, 0xF, 0xF000}, F::kA4R4G4B4},
    {8, {0xE0, 0x1C, 0x3, 0}, F::kR3G3B2},
    {16, {0xE0, 0x1C, 0x3, 0xFF00}, F::kA8R3G3B2},
    {16, {0xF00, 0xF0, 0xF, 0}, F::kX4R4G4B4},
    {32, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}, F::kA2B10G10R10},  // red in bits 0-9
    {32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, F::kA8B8G8R8},
    {32, {0xFF, 0xFF00, 0xFF0000, 0}, F::kX8B8G8R8},
    {32, {0xFFFF, 0xFFFF0000, 0, 0}, F::kG16R16},
    {32, {0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}, F::kA2R10G10B10},  // red in bits 20-29
};

// The luminance formats of Direct3D 9 that the texture library recognises: grey in red.
constexpr KnownMasks kKnownLuminance[] = {
    {8, {0xFF, 0, 0, 0}, F::kL8},
    {16, {0xFF, 0, 0, 0xFF00}, F::kA8L8},
    {16, {0xFFFF, 0, 0, 0}, F::kL16},
    {8, {0xF, 0, 0, 0xF0}, F::kA4L4},
};

// The bump-map formats, by bit count and the masks of U, V (W); a W of 0 is not looked at.
constexpr KnownMasks kKnownBumpMasks[] = {
    {16, {0xFF, 0xFF00, 0, 0}, F::kV8U8},
    {32, {0xFF, 0xFF00, 0xFF0000, 0}, F::kQ8W8V8U8},
    {32, {0xFFFF, 0xFFFF0000, 0, 0}, F::kV16U16},
};

template <size_t kCount>
const KnownMasks* FindMasks(const KnownMasks (&table)[kCount], uint32_t bitCount, const Masks& m) {
  for (const KnownMasks& known : table) {
    if (known.bitCount == bitCount && known.masks.red == m.red && known.masks.green == m.green &&
        known.masks.blue == m.blue && known.masks.alpha == m.alpha) {
      return &known;
    }
  }
  return nullptr;
}

uint32_t AlphaMaskOf(const PixelFormat& pf) { return (pf.flags & kPixelAlphaPixels) != 0 ? pf.alphaMask : 0; }

Status RgbFormat(const PixelFormat& pf, PixelFormatInfo* info) {
  const Masks masks{pf.redMask, pf.greenMask, pf.blueMask, AlphaMaskOf(pf)};
  if ((masks.red | masks.green | masks.blue) == 0) return UnsupportedFormat(FormatOrigin::kBitMasks, pf.bitCount);
  if (const KnownMasks* known = FindMasks(kKnownRgbMasks, pf.bitCount, masks)) return FormatInfo(known->format, info);
  return MaskedInfo(masks.alpha != 0 ? F::kMaskedRgba : F::kMaskedRgb, pf.bitCount, masks, info);
}

// What a luminance bit count means alone, for a header whose masks cannot be taken: 8 bits are
// L8, 16 are A8L8 with an alpha and L16 without. Other counts name nothing for sure.
Status LuminanceOfBitCount(uint32_t bitCount, bool hasAlpha, PixelFormatInfo* info) {
  if (bitCount == 8) return FormatInfo(F::kL8, info);
  if (bitCount == 16) return FormatInfo(hasAlpha ? F::kA8L8 : F::kL16, info);
  return UnsupportedFormat(FormatOrigin::kBitMasks, bitCount);
}

Status LuminanceFormat(const PixelFormat& pf, PixelFormatInfo* info) {
  const bool hasAlpha = (pf.flags & kPixelAlphaPixels) != 0;
  // Green and blue masks equal to the grey one only repeat it (Pillow writes all three).
  const auto names = [&pf](uint32_t mask) { return mask != 0 && mask != pf.redMask; };
  // Colour masks on a luminance format: the grey-image writer's mistake. Its declared reading is
  // the RGB one; FindNarrowReading offers the one its bytes usually prove.
  if (names(pf.greenMask) || names(pf.blueMask)) return RgbFormat(pf, info);
  if (pf.redMask == 0) return UnsupportedFormat(FormatOrigin::kBitMasks, pf.bitCount);
  const Masks masks{pf.redMask, 0, 0, AlphaMaskOf(pf)};
  if (const KnownMasks* known = FindMasks(kKnownLuminance, pf.bitCount, masks)) return FormatInfo(known->format, info);
  const Format generic = masks.alpha != 0 ? F::kMaskedLuminanceAlpha : F::kMaskedLuminance;
  if (IsOk(MaskedInfo(generic, pf.bitCount, masks, info))) return kOk;
  // Masks that do not fit the pixel (Pillow copies 0xFF000000 into the three of an L8): the bit
  // count decides.
  return LuminanceOfBitCount(pf.bitCount, hasAlpha, info);
}

Status AlphaOnlyFormat(const PixelFormat& pf, PixelFormatInfo* info) {
  if (pf.alphaMask == 0) return UnsupportedFormat(FormatOrigin::kBitMasks, pf.bitCount);
  if (pf.bitCount == 8 && pf.alphaMask == 0xFF) return FormatInfo(F::kA8, info);
  return MaskedInfo(F::kMaskedAlpha, pf.bitCount, Masks{0, 0, 0, pf.alphaMask}, info);
}

Status BumpFormat(const PixelFormat& pf, PixelFormatInfo* info) {
  for (const KnownMasks& known : kKnownBumpMasks) {
    const Masks& m = known.masks;
    if (known.bitCount == pf.bitCount && m.red == pf.redMask && m.green == pf.greenMask &&
        (m.blue == 0 || m.blue == pf.blueMask)) {
      return FormatInfo(known.format, info);
    }
  }
  return UnsupportedFormat(FormatOrigin::kBitMasks, pf.bitCount);
}

// P8's palette entries hold an alpha in their fourth byte only where the header says the pixels
// have one: many writers leave that byte 0 or keep flags there. A8P8 has an alpha byte of its own.
bool PaletteEntriesHaveAlpha(const PixelFormat& pf) { return (pf.flags & kPixelAlphaPixels) != 0; }

Status PaletteOfBitCount(uint32_t bitCount, const PixelFormat& pf, PixelFormatInfo* info) {
  if (bitCount == 16) return FormatInfo(F::kA8P8, info);
  if (bitCount != 8) return UnsupportedFormat(FormatOrigin::kBitMasks, bitCount);
  const Status status = FormatInfo(F::kP8, info);
  info->paletteAlpha = PaletteEntriesHaveAlpha(pf);
  return status;
}

Status PaletteFormat(const PixelFormat& pf, PixelFormatInfo* info) { return PaletteOfBitCount(pf.bitCount, pf, info); }

Status FourCcFormat(const PixelFormat& pf, PixelFormatInfo* info) {
  Format format;
  if (!FormatOfFourCc(pf.fourCc, &format)) return UnsupportedFormat(FormatOrigin::kFourCc, pf.fourCc);
  return FormatInfo(format, info);
}

struct PixelKind {
  uint32_t flag;
  Status (*resolve)(const PixelFormat& pf, PixelFormatInfo* info);
};

// The kind of pixel is the first of these whose flag is set. A FourCC counts only with its flag,
// as the texture library and DirectXTex read it; luminance comes before RGB, which KDE's writer
// sets on its grey images too (with colour masks the luminance reading turns to RGB itself).
constexpr PixelKind kPixelKinds[] = {
    {kPixelFourCc, FourCcFormat}, {kPixelPalette8, PaletteFormat}, {kPixelLuminance, LuminanceFormat},
    {kPixelRgb, RgbFormat},       {kPixelBumpDuDv, BumpFormat},    {kPixelAlphaOnly, AlphaOnlyFormat},
};

// The alpha modes of the DX10 extension's second flags, by their number. 0 is unknown, and so
// are the numbers past these: the format decides.
constexpr uint32_t kMiscFlags2AlphaModeMask = 0x7;
constexpr AlphaMode kDx10AlphaModes[] = {AlphaMode::kStraight, AlphaMode::kPremultiplied, AlphaMode::kOpaque,
                                         AlphaMode::kCustom};

}  // namespace

Status ResolvePixelFormat(const Container& container, PixelFormatInfo* info) {
  if (container.hasDx10) {
    Format format;
    const uint32_t code = container.dx10.dxgiFormat;
    if (!FormatOfDxgi(code, &format)) return UnsupportedFormat(FormatOrigin::kDxgi, code);
    return FormatInfo(format, info);
  }
  const PixelFormat& pf = container.header.pixelFormat;
  for (const PixelKind& kind : kPixelKinds) {
    if ((pf.flags & kind.flag) != 0) return kind.resolve(pf, info);
  }
  return UnsupportedFormat(FormatOrigin::kFlags, pf.flags);
}

AlphaMode ReadAlphaMode(const Container& container, Format format) {
  const uint32_t recorded = container.hasDx10 ? container.dx10.miscFlags2 & kMiscFlags2AlphaModeMask : 0;
  if (recorded >= 1 && recorded <= sizeof kDx10AlphaModes / sizeof kDx10AlphaModes[0]) {
    return kDx10AlphaModes[recorded - 1];
  }
  const FormatRow& row = RowOf(format);
  const bool paletteAlpha = format == F::kP8 && PaletteEntriesHaveAlpha(container.header.pixelFormat);
  if (!row.hasAlpha() && !paletteAlpha) return AlphaMode::kNone;
  return row.premultiplied() ? AlphaMode::kPremultiplied : AlphaMode::kStraight;
}

bool FindNarrowReading(const Container& container, NarrowReading* reading) {
  if (container.hasDx10) return false;
  const PixelFormat& pf = container.header.pixelFormat;
  reading->wholeFile = false;
  if ((pf.flags & (kPixelFourCc | kPixelPalette8)) == kPixelPalette8) {
    // P8 and A8P8 as declared: a cut A8P8 file is not a P8 one.
    if (pf.bitCount == 8 || (pf.bitCount == 16 && (pf.flags & kPixelAlphaPixels) != 0)) return false;
    reading->wholeFile = true;
    return IsOk(PaletteOfBitCount(8, pf, &reading->format));
  }
  if ((pf.flags & (kPixelLuminance | kPixelFourCc | kPixelRgb)) != kPixelLuminance) return false;
  if (pf.redMask != 0xFF0000 || pf.greenMask != 0xFF00 || pf.blueMask != 0xFF) return false;
  const bool alpha = (pf.flags & kPixelAlphaPixels) != 0;
  if (alpha ? (pf.bitCount != 32 || pf.alphaMask != 0xFF000000) : pf.bitCount != 24) return false;
  return IsOk(LuminanceOfBitCount(alpha ? 16 : 8, alpha, &reading->format));
}

}  // namespace brellin::dds
