#include "dds/dds_format.h"

#include "dds/dxgi_formats.h"

namespace brellin::dds {

namespace {


// Direct3D 9 format codes reported by the information call.
constexpr int32_t kD3dA8 = 28;
constexpr int32_t kD3dA8P8 = 40;
constexpr int32_t kD3dP8 = 41;
constexpr int32_t kD3dL8 = 50;
constexpr int32_t kD3dA8L8 = 51;
constexpr int32_t kD3dA4L4 = 52;
constexpr int32_t kD3dV8U8 = 60;
constexpr int32_t kD3dQ8W8V8U8 = 63;
constexpr int32_t kD3dV16U16 = 64;
constexpr int32_t kD3dL16 = 81;
constexpr int32_t kD3dG16R16 = 34;

PixelFormatInfo Unit(PixelDecoder decoder, uint32_t width, uint32_t height, uint32_t bytes, int32_t d3dFormat = 0) {
  PixelFormatInfo info{};
  info.decoder = decoder;
  info.unitWidth = width;
  info.unitHeight = height;
  info.unitBytes = bytes;
  info.d3dFormat = d3dFormat;
  return info;
}

PixelFormatInfo Block(PixelDecoder decoder, uint32_t bytes, int32_t d3dFormat = 0) {
  return Unit(decoder, 4, 4, bytes, d3dFormat);
}

PixelFormatInfo Pixel(PixelDecoder decoder, uint32_t bytes, int32_t d3dFormat = 0) {
  return Unit(decoder, 1, 1, bytes, d3dFormat);
}

uint32_t ChannelBytes(ChannelType type) {
  switch (type) {
    case ChannelType::kUnorm8:
    case ChannelType::kSnorm8:
      return 1;
    case ChannelType::kUnorm16:
    case ChannelType::kSnorm16:
    case ChannelType::kFloat16:
      return 2;
    case ChannelType::kUnorm32:
    case ChannelType::kSnorm32:
    case ChannelType::kFloat32:
      return 4;
  }
  return 0;
}

// count channels of one type; red, green and blue name a channel or kSourceZero/kSourceFull.
PixelFormatInfo Channels(ChannelType type, uint8_t count, uint8_t red, uint8_t green, uint8_t blue,
                         int32_t d3dFormat = 0) {
  PixelFormatInfo info = Pixel(PixelDecoder::kChannels, ChannelBytes(type) * count, d3dFormat);
  info.channelType = type;
  info.channelCount = count;
  info.sources[0] = red;
  info.sources[1] = green;
  info.sources[2] = blue;
  // The fourth of four channels is the alpha, and so is a lone channel no colour shows (A8).
  const bool alphaOnly = count == 1 && red == kSourceZero && green == kSourceZero && blue == kSourceZero;
  info.sources[3] = count == 4 ? 3 : alphaOnly ? 0 : kSourceFull;
  return info;
}

// Channels 0, 1, 2 of a type with count channels; the absent ones are zero.
PixelFormatInfo ChannelsRgb(ChannelType type, uint8_t count) {
  return Channels(type, count, 0, count > 1 ? 1 : kSourceZero, count > 2 ? 2 : kSourceZero);
}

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

struct KnownMasks {
  uint32_t bitCount, red, green, blue, alpha;
  int32_t d3dFormat;
  // The red and blue masks name each other's bits: writers of 10:10:10:2 files, D3DX first among
  // them, swap the two, and the files in circulation and their readers follow them.
  bool redBlueSwapped;
};

// The bit-mask formats of Direct3D 9 that the texture library recognises in a DDS file, with
// the masks as the files carry them.
constexpr KnownMasks kKnownRgbMasks[] = {
    {24, 0xFF0000, 0xFF00, 0xFF, 0, 20, false},                       // R8G8B8
    {32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, 21, false},              // A8R8G8B8
    {32, 0xFF0000, 0xFF00, 0xFF, 0, 22, false},                       // X8R8G8B8
    {16, 0xF800, 0x7E0, 0x1F, 0, 23, false},                          // R5G6B5
    {16, 0x7C00, 0x3E0, 0x1F, 0, 24, false},                          // X1R5G5B5
    {16, 0x7C00, 0x3E0, 0x1F, 0x8000, 25, false},                     // A1R5G5B5
    {16, 0xF00, 0xF0, 0xF, 0xF000, 26, false},                        // A4R4G4B4
    {8, 0xE0, 0x1C, 0x3, 0, 27, false},                               // R3G3B2
    {16, 0xE0, 0x1C, 0x3, 0xFF00, 29, false},                         // A8R3G3B2
    {16, 0xF00, 0xF0, 0xF, 0, 30, false},                             // X4R4G4B4
    {32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, 31, true},           // A2B10G10R10: red in bits 0-9
    {32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, 32, false},              // A8B8G8R8
    {32, 0xFF, 0xFF00, 0xFF0000, 0, 33, false},                       // X8B8G8R8
    {32, 0xFFFF, 0xFFFF0000, 0, 0, kD3dG16R16, false},                // G16R16
    {32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000, 35, true},           // A2R10G10B10: red in bits 20-29
};

const KnownMasks* FindKnownRgb(uint32_t bitCount, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
  for (const KnownMasks& known : kKnownRgbMasks) {
    if (known.bitCount == bitCount && known.red == red && known.green == green && known.blue == blue &&
        known.alpha == alpha) {
      return &known;
    }
  }
  return nullptr;
}

bool IsPixelBitCount(uint32_t bitCount) { return bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32; }

// kMasked (or a byte-order fast path) from masks that must not overlap. alpha is 0 when the
// format has none.
Status MaskedFormat(uint32_t bitCount, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                               bool luminance, int32_t d3dFormat, uint8_t absentValue, PixelFormatInfo* info) {
  if (!IsPixelBitCount(bitCount)) return UnsupportedFormat(FormatOrigin::kBitMasks, bitCount);
  if ((red & green) != 0 || (red & blue) != 0 || (green & blue) != 0 || ((red | green | blue) & alpha) != 0) {
    return Fail(StatusCode::kInconsistentMasks);
  }
  PixelFormatInfo result = Pixel(PixelDecoder::kMasked, bitCount / 8, d3dFormat);
  if (!ReadMaskField(red, bitCount, &result.fields[0]) || !ReadMaskField(green, bitCount, &result.fields[1]) ||
      !ReadMaskField(blue, bitCount, &result.fields[2]) || !ReadMaskField(alpha, bitCount, &result.alphaField)) {
    return Fail(StatusCode::kInconsistentMasks);
  }
  result.absentValue = absentValue;
  result.luminance = luminance;
  // The fast paths take a whole alpha byte or none; a narrower alpha stays a bit field.
  const bool byteAlpha = alpha == 0xFF000000 || alpha == 0;
  if (!luminance && byteAlpha) {
    if (bitCount == 32 && red == 0xFF0000 && green == 0xFF00 && blue == 0xFF) {
      result.decoder = alpha == 0xFF000000 ? PixelDecoder::kBgra32 : PixelDecoder::kBgrx32;
    } else if (bitCount == 32 && red == 0xFF && green == 0xFF00 && blue == 0xFF0000) {
      result.decoder = alpha == 0xFF000000 ? PixelDecoder::kRgba32 : PixelDecoder::kRgbx32;
    } else if (bitCount == 24 && red == 0xFF0000 && green == 0xFF00 && blue == 0xFF) {
      result.decoder = PixelDecoder::kBgr24;
    }
  }
  *info = result;
  return kOk;
}

Status RgbFormat(const PixelFormat& pf, PixelFormatInfo* info) {
  const uint32_t alpha = (pf.flags & kPixelAlphaPixels) != 0 ? pf.alphaMask : 0;
  if ((pf.redMask | pf.greenMask | pf.blueMask) == 0) return UnsupportedFormat(FormatOrigin::kBitMasks, pf.bitCount);
  const KnownMasks* known = FindKnownRgb(pf.bitCount, pf.redMask, pf.greenMask, pf.blueMask, alpha);
  const int32_t d3dFormat = known != nullptr ? known->d3dFormat : 0;
  const bool swapped = known != nullptr && known->redBlueSwapped;
  const uint32_t red = swapped ? pf.blueMask : pf.redMask;
  const uint32_t blue = swapped ? pf.redMask : pf.blueMask;
  // The texture library writes its maximum into channels a format lacks; it knows one RGB
  // format with a colour missing (G16R16's blue). Other masks we meet alone: absent is 0.
  const uint8_t absent = d3dFormat == kD3dG16R16 ? 255 : 0;
  return MaskedFormat(pf.bitCount, red, pf.greenMask, blue, alpha, false, d3dFormat, absent, info);
}

struct KnownLuminance {
  uint32_t bitCount, luminance, alpha;
  int32_t d3dFormat;
};

constexpr KnownLuminance kL8 = {8, 0xFF, 0, kD3dL8};
constexpr KnownLuminance kA8L8 = {16, 0xFF, 0xFF00, kD3dA8L8};
constexpr KnownLuminance kL16 = {16, 0xFFFF, 0, kD3dL16};
constexpr KnownLuminance kA4L4 = {8, 0xF, 0xF0, kD3dA4L4};

// The luminance formats of Direct3D 9 that the texture library recognises in a DDS file.
constexpr KnownLuminance kKnownLuminance[] = {kL8, kA8L8, kL16, kA4L4};

Status KnownLuminanceFormat(const KnownLuminance& known, PixelFormatInfo* info) {
  return MaskedFormat(known.bitCount, known.luminance, 0, 0, known.alpha, true, known.d3dFormat, 0, info);
}

// What a luminance bit count means alone, for a header whose masks cannot be taken: 8 bits are
// L8, 16 are A8L8 with an alpha and L16 without. Other counts name nothing for sure.
Status LuminanceOfBitCount(uint32_t bitCount, bool hasAlpha, PixelFormatInfo* info) {
  if (bitCount == 8) return KnownLuminanceFormat(kL8, info);
  if (bitCount == 16) return KnownLuminanceFormat(hasAlpha ? kA8L8 : kL16, info);
  return UnsupportedFormat(FormatOrigin::kBitMasks, bitCount);
}

Status LuminanceFormat(const PixelFormat& pf, PixelFormatInfo* info) {
  const bool hasAlpha = (pf.flags & kPixelAlphaPixels) != 0;
  const uint32_t alpha = hasAlpha ? pf.alphaMask : 0;
  // Green and blue masks equal to the grey one only repeat it (Pillow writes all three).
  const auto names = [&pf](uint32_t mask) { return mask != 0 && mask != pf.redMask; };
  // Colour masks on a luminance format: the grey-image writer's mistake. Its declared reading is
  // the RGB one; FindNarrowReading offers the one its bytes usually prove.
  if (names(pf.greenMask) || names(pf.blueMask)) return RgbFormat(pf, info);
  if (pf.redMask == 0) return UnsupportedFormat(FormatOrigin::kBitMasks, pf.bitCount);
  int32_t d3dFormat = 0;
  for (const KnownLuminance& known : kKnownLuminance) {
    if (known.bitCount == pf.bitCount && known.luminance == pf.redMask && known.alpha == alpha) {
      d3dFormat = known.d3dFormat;
    }
  }
  if (IsOk(MaskedFormat(pf.bitCount, pf.redMask, 0, 0, alpha, true, d3dFormat, 0, info))) return kOk;
  // Masks that do not fit the pixel (Pillow copies 0xFF000000 into the three of an L8): the bit
  // count decides.
  return LuminanceOfBitCount(pf.bitCount, hasAlpha, info);
}

Status AlphaOnlyFormat(const PixelFormat& pf, PixelFormatInfo* info) {
  if (pf.alphaMask == 0) return UnsupportedFormat(FormatOrigin::kBitMasks, pf.bitCount);
  // No colour at all: the texture library shows A8 as white (its maximum in absent channels).
  const int32_t d3dFormat = pf.bitCount == 8 && pf.alphaMask == 0xFF ? kD3dA8 : 0;
  return MaskedFormat(pf.bitCount, 0, 0, 0, pf.alphaMask, false, d3dFormat, 255, info);
}

// The bump-map formats: signed U, V (W, Q) shown as red, green (blue); no blue in the two-channel
// ones. The texture library does not read these, so an absent blue is 0.
Status BumpFormat(const PixelFormat& pf, PixelFormatInfo* info) {
  if (pf.bitCount == 16 && pf.redMask == 0xFF && pf.greenMask == 0xFF00) {
    *info = Channels(ChannelType::kSnorm8, 2, 0, 1, kSourceZero, kD3dV8U8);
    return kOk;
  }
  if (pf.bitCount == 32 && pf.redMask == 0xFF && pf.greenMask == 0xFF00 && pf.blueMask == 0xFF0000) {
    *info = Channels(ChannelType::kSnorm8, 4, 0, 1, 2, kD3dQ8W8V8U8);
    return kOk;
  }
  if (pf.bitCount == 32 && pf.redMask == 0xFFFF && pf.greenMask == 0xFFFF0000) {
    *info = Channels(ChannelType::kSnorm16, 2, 0, 1, kSourceZero, kD3dV16U16);
    return kOk;
  }
  return UnsupportedFormat(FormatOrigin::kBitMasks, pf.bitCount);
}

Status PaletteOfBitCount(uint32_t bitCount, PixelFormatInfo* info) {
  if (bitCount == 8) {
    *info = Pixel(PixelDecoder::kPalette8, 1, kD3dP8);
  } else if (bitCount == 16) {
    *info = Pixel(PixelDecoder::kPalette8Alpha, 2, kD3dA8P8);
  } else {
    return UnsupportedFormat(FormatOrigin::kBitMasks, bitCount);
  }
  info->hasPalette = true;
  return kOk;
}

Status PaletteFormat(const PixelFormat& pf, PixelFormatInfo* info) {
  return PaletteOfBitCount(pf.bitCount, info);
}

Status FourCcFormat(uint32_t fourCc, PixelFormatInfo* info) {
  const int32_t code = static_cast<int32_t>(fourCc);
  switch (fourCc) {
    case MakeFourCc('D', 'X', 'T', '1'):
      *info = Block(PixelDecoder::kBc1, 8, code);
      return kOk;
    // DXT2 and DXT4 hold premultiplied colour; it is shown as stored, as the texture library does.
    case MakeFourCc('D', 'X', 'T', '2'):
    case MakeFourCc('D', 'X', 'T', '3'):
      *info = Block(PixelDecoder::kBc2, 16, code);
      return kOk;
    case MakeFourCc('D', 'X', 'T', '4'):
    case MakeFourCc('D', 'X', 'T', '5'):
      *info = Block(PixelDecoder::kBc3, 16, code);
      return kOk;
    case MakeFourCc('A', 'T', 'I', '1'):
    case MakeFourCc('B', 'C', '4', 'U'):
      *info = Block(PixelDecoder::kBc4Unsigned, 8, code);
      return kOk;
    case MakeFourCc('B', 'C', '4', 'S'):
      *info = Block(PixelDecoder::kBc4Signed, 8, code);
      return kOk;
    case MakeFourCc('A', 'T', 'I', '2'):
    case MakeFourCc('B', 'C', '5', 'U'):
      *info = Block(PixelDecoder::kBc5Unsigned, 16, code);
      return kOk;
    case MakeFourCc('B', 'C', '5', 'S'):
      *info = Block(PixelDecoder::kBc5Signed, 16, code);
      return kOk;
    case MakeFourCc('Y', 'U', 'Y', '2'):
      *info = Unit(PixelDecoder::kYuy2, 2, 1, 4, code);
      return kOk;
    case MakeFourCc('U', 'Y', 'V', 'Y'):
      *info = Unit(PixelDecoder::kUyvy, 2, 1, 4, code);
      return kOk;
    // Direct3D 9 names these from the high byte of each 16-bit half: R8G8_B8G8 ('RGBG') is
    // green, red, green, blue in memory, which is DXGI's G8R8_G8B8, and the other way round.
    case MakeFourCc('R', 'G', 'B', 'G'):
      *info = Unit(PixelDecoder::kGrgb, 2, 1, 4, code);
      return kOk;
    case MakeFourCc('G', 'R', 'G', 'B'):
      *info = Unit(PixelDecoder::kRgbg, 2, 1, 4, code);
      return kOk;
    // Direct3D 9 format numbers used as FourCCs. The texture library reads the float ones and
    // shows absent colours at its maximum.
    case 36:  // A16B16G16R16
      *info = Channels(ChannelType::kUnorm16, 4, 0, 1, 2, code);
      return kOk;
    case 110:  // Q16W16V16U16
      *info = Channels(ChannelType::kSnorm16, 4, 0, 1, 2, code);
      return kOk;
    case 111:  // R16F
      *info = Channels(ChannelType::kFloat16, 1, 0, kSourceFull, kSourceFull, code);
      return kOk;
    case 112:  // G16R16F
      *info = Channels(ChannelType::kFloat16, 2, 0, 1, kSourceFull, code);
      return kOk;
    case 113:  // A16B16G16R16F
      *info = Channels(ChannelType::kFloat16, 4, 0, 1, 2, code);
      return kOk;
    case 114:  // R32F
      *info = Channels(ChannelType::kFloat32, 1, 0, kSourceFull, kSourceFull, code);
      return kOk;
    case 115:  // G32R32F
      *info = Channels(ChannelType::kFloat32, 2, 0, 1, kSourceFull, code);
      return kOk;
    case 116:  // A32B32G32R32F
      *info = Channels(ChannelType::kFloat32, 4, 0, 1, 2, code);
      return kOk;
    default:
      return UnsupportedFormat(FormatOrigin::kFourCc, fourCc);
  }
}

// TYPELESS data reads as the UNORM form where one exists, else as FLOAT; UINT and SINT data,
// which have no range of their own, read as UNORM and SNORM of their width.
Status DxgiFormat(uint32_t format, PixelFormatInfo* info) {
  using T = ChannelType;
  switch (format) {
    case kDxgiR32G32B32A32Typeless:
    case kDxgiR32G32B32A32Float:
      *info = ChannelsRgb(T::kFloat32, 4);
      return kOk;
    case kDxgiR32G32B32A32Uint:
      *info = ChannelsRgb(T::kUnorm32, 4);
      return kOk;
    case kDxgiR32G32B32A32Sint:
      *info = ChannelsRgb(T::kSnorm32, 4);
      return kOk;
    case kDxgiR32G32B32Typeless:
    case kDxgiR32G32B32Float:
      *info = ChannelsRgb(T::kFloat32, 3);
      return kOk;
    case kDxgiR32G32B32Uint:
      *info = ChannelsRgb(T::kUnorm32, 3);
      return kOk;
    case kDxgiR32G32B32Sint:
      *info = ChannelsRgb(T::kSnorm32, 3);
      return kOk;
    case kDxgiR16G16B16A16Typeless:
    case kDxgiR16G16B16A16Unorm:
    case kDxgiR16G16B16A16Uint:
      *info = ChannelsRgb(T::kUnorm16, 4);
      return kOk;
    case kDxgiR16G16B16A16Float:
      *info = ChannelsRgb(T::kFloat16, 4);
      return kOk;
    case kDxgiR16G16B16A16Snorm:
    case kDxgiR16G16B16A16Sint:
      *info = ChannelsRgb(T::kSnorm16, 4);
      return kOk;
    case kDxgiR32G32Typeless:
    case kDxgiR32G32Float:
      *info = ChannelsRgb(T::kFloat32, 2);
      return kOk;
    case kDxgiR32G32Uint:
      *info = ChannelsRgb(T::kUnorm32, 2);
      return kOk;
    case kDxgiR32G32Sint:
      *info = ChannelsRgb(T::kSnorm32, 2);
      return kOk;
    case kDxgiR10G10B10A2Typeless:
    case kDxgiR10G10B10A2Unorm:
    case kDxgiR10G10B10A2Uint:
      return MaskedFormat(32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000, false, 0, 0, info);
    case kDxgiR11G11B10Float:
      *info = Pixel(PixelDecoder::kR11G11B10Float, 4);
      return kOk;
    case kDxgiR8G8B8A8Typeless:
    case kDxgiR8G8B8A8Unorm:
    case kDxgiR8G8B8A8UnormSrgb:
    case kDxgiR8G8B8A8Uint:
      *info = Pixel(PixelDecoder::kRgba32, 4);
      return kOk;
    case kDxgiR8G8B8A8Snorm:
    case kDxgiR8G8B8A8Sint:
      *info = ChannelsRgb(T::kSnorm8, 4);
      return kOk;
    case kDxgiR16G16Typeless:
    case kDxgiR16G16Unorm:
    case kDxgiR16G16Uint:
      *info = ChannelsRgb(T::kUnorm16, 2);
      return kOk;
    case kDxgiR16G16Float:
      *info = ChannelsRgb(T::kFloat16, 2);
      return kOk;
    case kDxgiR16G16Snorm:
    case kDxgiR16G16Sint:
      *info = ChannelsRgb(T::kSnorm16, 2);
      return kOk;
    case kDxgiR32Typeless:
    case kDxgiR32Float:
      *info = ChannelsRgb(T::kFloat32, 1);
      return kOk;
    case kDxgiR32Uint:
      *info = ChannelsRgb(T::kUnorm32, 1);
      return kOk;
    case kDxgiR32Sint:
      *info = ChannelsRgb(T::kSnorm32, 1);
      return kOk;
    case kDxgiR8G8Typeless:
    case kDxgiR8G8Unorm:
    case kDxgiR8G8Uint:
      *info = ChannelsRgb(T::kUnorm8, 2);
      return kOk;
    case kDxgiR8G8Snorm:
    case kDxgiR8G8Sint:
      *info = ChannelsRgb(T::kSnorm8, 2);
      return kOk;
    case kDxgiR16Typeless:
    case kDxgiR16Unorm:
    case kDxgiR16Uint:
      *info = ChannelsRgb(T::kUnorm16, 1);
      return kOk;
    case kDxgiR16Float:
      *info = ChannelsRgb(T::kFloat16, 1);
      return kOk;
    case kDxgiR16Snorm:
    case kDxgiR16Sint:
      *info = ChannelsRgb(T::kSnorm16, 1);
      return kOk;
    case kDxgiR8Typeless:
    case kDxgiR8Unorm:
    case kDxgiR8Uint:
      *info = ChannelsRgb(T::kUnorm8, 1);
      return kOk;
    case kDxgiR8Snorm:
    case kDxgiR8Sint:
      *info = ChannelsRgb(T::kSnorm8, 1);
      return kOk;
    case kDxgiA8Unorm:  // alpha only; with the DX10 header no colour reads as 0
      *info = Channels(T::kUnorm8, 1, kSourceZero, kSourceZero, kSourceZero);
      return kOk;
    case kDxgiR9G9B9E5SharedExp:
      *info = Pixel(PixelDecoder::kR9G9B9E5, 4);
      return kOk;
    case kDxgiR8G8B8G8Unorm:
      *info = Unit(PixelDecoder::kRgbg, 2, 1, 4);
      return kOk;
    case kDxgiG8R8G8B8Unorm:
      *info = Unit(PixelDecoder::kGrgb, 2, 1, 4);
      return kOk;
    case kDxgiBc1Typeless:
    case kDxgiBc1Unorm:
    case kDxgiBc1UnormSrgb:
      *info = Block(PixelDecoder::kBc1, 8);
      return kOk;
    case kDxgiBc2Typeless:
    case kDxgiBc2Unorm:
    case kDxgiBc2UnormSrgb:
      *info = Block(PixelDecoder::kBc2, 16);
      return kOk;
    case kDxgiBc3Typeless:
    case kDxgiBc3Unorm:
    case kDxgiBc3UnormSrgb:
      *info = Block(PixelDecoder::kBc3, 16);
      return kOk;
    case kDxgiBc4Typeless:
    case kDxgiBc4Unorm:
      *info = Block(PixelDecoder::kBc4Unsigned, 8);
      return kOk;
    case kDxgiBc4Snorm:
      *info = Block(PixelDecoder::kBc4Signed, 8);
      return kOk;
    case kDxgiBc5Typeless:
    case kDxgiBc5Unorm:
      *info = Block(PixelDecoder::kBc5Unsigned, 16);
      return kOk;
    case kDxgiBc5Snorm:
      *info = Block(PixelDecoder::kBc5Signed, 16);
      return kOk;
    case kDxgiB5G6R5Unorm:
      return MaskedFormat(16, 0xF800, 0x7E0, 0x1F, 0, false, 0, 0, info);
    case kDxgiB5G5R5A1Unorm:
      return MaskedFormat(16, 0x7C00, 0x3E0, 0x1F, 0x8000, false, 0, 0, info);
    case kDxgiB8G8R8A8Unorm:
    case kDxgiB8G8R8A8Typeless:
    case kDxgiB8G8R8A8UnormSrgb:
      *info = Pixel(PixelDecoder::kBgra32, 4);
      return kOk;
    case kDxgiB8G8R8X8Unorm:
    case kDxgiB8G8R8X8Typeless:
    case kDxgiB8G8R8X8UnormSrgb:
      *info = Pixel(PixelDecoder::kBgrx32, 4);
      return kOk;
    case kDxgiBc6hTypeless:
    case kDxgiBc6hUf16:
      *info = Block(PixelDecoder::kBc6hUnsigned, 16);
      return kOk;
    case kDxgiBc6hSf16:
      *info = Block(PixelDecoder::kBc6hSigned, 16);
      return kOk;
    case kDxgiBc7Typeless:
    case kDxgiBc7Unorm:
    case kDxgiBc7UnormSrgb:
      *info = Block(PixelDecoder::kBc7, 16);
      return kOk;
    case kDxgiYuy2:
      *info = Unit(PixelDecoder::kYuy2, 2, 1, 4);
      return kOk;
    case kDxgiB4G4R4A4Unorm:
      return MaskedFormat(16, 0xF00, 0xF0, 0xF, 0xF000, false, 0, 0, info);
    default:
      return UnsupportedFormat(FormatOrigin::kDxgi, format);
  }
}

Status FlaggedFourCcFormat(const PixelFormat& pf, PixelFormatInfo* info) {
  return FourCcFormat(pf.fourCc, info);
}

struct PixelKind {
  uint32_t flag;
  Status (*resolve)(const PixelFormat& pf, PixelFormatInfo* info);
};

// The kind of pixel is the first of these whose flag is set. A FourCC counts only with its flag,
// as the texture library and DirectXTex read it; luminance comes before RGB, which KDE's writer
// sets on its grey images too (with colour masks the luminance reading turns to RGB itself).
constexpr PixelKind kPixelKinds[] = {
    {kPixelFourCc, FlaggedFourCcFormat}, {kPixelPalette8, PaletteFormat},   {kPixelLuminance, LuminanceFormat},
    {kPixelRgb, RgbFormat},              {kPixelBumpDuDv, BumpFormat},      {kPixelAlphaOnly, AlphaOnlyFormat},
};

}  // namespace

Status ResolvePixelFormat(const Container& container, PixelFormatInfo* info) {
  if (container.hasDx10) return DxgiFormat(container.dx10.dxgiFormat, info);
  const PixelFormat& pf = container.header.pixelFormat;
  for (const PixelKind& kind : kPixelKinds) {
    if ((pf.flags & kind.flag) != 0) return kind.resolve(pf, info);
  }
  return UnsupportedFormat(FormatOrigin::kFlags, pf.flags);
}

bool FindNarrowReading(const Container& container, NarrowReading* reading) {
  if (container.hasDx10) return false;
  const PixelFormat& pf = container.header.pixelFormat;
  reading->wholeFile = false;
  if ((pf.flags & (kPixelFourCc | kPixelPalette8)) == kPixelPalette8) {
    // P8 and A8P8 as declared: a cut A8P8 file is not a P8 one.
    if (pf.bitCount == 8 || (pf.bitCount == 16 && (pf.flags & kPixelAlphaPixels) != 0)) return false;
    reading->wholeFile = true;
    return IsOk(PaletteOfBitCount(8, &reading->format));
  }
  if ((pf.flags & (kPixelLuminance | kPixelFourCc | kPixelRgb)) != kPixelLuminance) return false;
  if (pf.redMask != 0xFF0000 || pf.greenMask != 0xFF00 || pf.blueMask != 0xFF) return false;
  const bool alpha = (pf.flags & kPixelAlphaPixels) != 0;
  if (alpha ? (pf.bitCount != 32 || pf.alphaMask != 0xFF000000) : pf.bitCount != 24) return false;
  return IsOk(LuminanceOfBitCount(alpha ? 16 : 8, alpha, &reading->format));
}

}  // namespace brellin::dds
