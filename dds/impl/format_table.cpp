#include "dds/impl/format_table.h"

#include <cstddef>

#include "dds/impl/d3d9_formats.h"
#include "dds/impl/dxgi_formats.h"

namespace brellin::dds {

namespace {

using D = PixelDecoder;
using F = Format;
using T = ChannelType;

constexpr FormatStorage Unit(D decoder, uint8_t width, uint8_t height, uint8_t bytes) {
  FormatStorage storage{};
  storage.decoder = decoder;
  storage.unitWidth = width;
  storage.unitHeight = height;
  storage.unitBytes = bytes;
  return storage;
}

// A block decoder's tile holds red, green, blue as the format names them; sources map them to the
// colours shown, as for kChannels.
constexpr FormatStorage Block(D decoder, uint8_t bytes, uint8_t red = 0, uint8_t green = 1, uint8_t blue = 2) {
  FormatStorage storage = Unit(decoder, 4, 4, bytes);
  storage.sources[0] = red;
  storage.sources[1] = green;
  storage.sources[2] = blue;
  return storage;
}
// One stored channel (BC4) shown grey.
constexpr FormatStorage GreyBlock(D decoder) { return Block(decoder, 8, 0, 0, 0); }
constexpr FormatStorage Pair(D decoder) { return Unit(decoder, 2, 1, 4); }
constexpr FormatStorage Pixel(D decoder, uint8_t bytes) { return Unit(decoder, 1, 1, bytes); }

constexpr FormatStorage Masks(uint8_t bitCount, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                              uint8_t absentValue = 0) {
  FormatStorage storage = Pixel(D::kMasked, bitCount / 8);
  storage.masks[0] = red;
  storage.masks[1] = green;
  storage.masks[2] = blue;
  storage.masks[3] = alpha;
  storage.absentValue = absentValue;
  return storage;
}

constexpr FormatStorage Luminance(uint8_t bitCount, uint32_t grey, uint32_t alpha) {
  FormatStorage storage = Masks(bitCount, grey, 0, 0, alpha);
  storage.luminance = true;
  return storage;
}

// Masks that name no format: the header gives the bit count and the fields.
constexpr FormatStorage HeaderMasks(bool luminance, uint8_t absentValue) {
  FormatStorage storage = Masks(0, 0, 0, 0, 0, absentValue);
  storage.unitBytes = 0;
  storage.luminance = luminance;
  return storage;
}

// count channels of one type; red, green and blue name a channel or kSourceZero/kSourceFull.
constexpr FormatStorage Channels(T type, uint8_t count, uint8_t red, uint8_t green, uint8_t blue) {
  FormatStorage storage = Pixel(D::kChannels, ChannelBytes(type) * count);
  storage.channelType = type;
  storage.channelCount = count;
  storage.sources[0] = red;
  storage.sources[1] = green;
  storage.sources[2] = blue;
  return storage;
}

// Channels 0, 1, 2 of count channels; the absent ones are zero, but a lone channel is grey: a
// single value (height, roughness, a mask) is a brightness to whoever looks at it.
constexpr FormatStorage ChannelsRgb(T type, uint8_t count) {
  if (count == 1) return Channels(type, 1, 0, 0, 0);
  return Channels(type, count, 0, count > 1 ? 1 : kSourceZero, count > 2 ? 2 : kSourceZero);
}

constexpr uint8_t kNoTraits = 0;
constexpr uint32_t kNoDxgi = 0;
constexpr int32_t kNone = kD3dNone;

constexpr FormatStorage kRgba8Bytes = Masks(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
constexpr FormatStorage kBgra8Bytes = Masks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
constexpr FormatStorage kBgrx8Bytes = Masks(32, 0xFF0000, 0xFF00, 0xFF, 0);
constexpr FormatStorage kRgb10A2 = Masks(32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000);

// TYPELESS data reads as the UNORM form where one exists, else as FLOAT; UINT and SINT data,
// which have no range of their own, read as UNORM and SNORM of their width. A format of one colour
// channel the texture library does not read (BC4, R8, R16, R32) is grey; one of two keeps red and
// green. An absent colour is 0 but where the texture library reads the format and shows its
// maximum (G16R16's blue, the legacy float formats', A8's colours).
constexpr FormatRow kRows[] = {
    {F::kR32G32B32A32Typeless, "R32G32B32A32_TYPELESS", kDxgiR32G32B32A32Typeless, ChannelsRgb(T::kFloat32, 4), kNone,
     kHasAlpha},
    {F::kR32G32B32A32Float, "R32G32B32A32_FLOAT", kDxgiR32G32B32A32Float, ChannelsRgb(T::kFloat32, 4), kNone,
     kHasAlpha},
    {F::kR32G32B32A32Uint, "R32G32B32A32_UINT", kDxgiR32G32B32A32Uint, ChannelsRgb(T::kUnorm32, 4), kNone, kHasAlpha},
    {F::kR32G32B32A32Sint, "R32G32B32A32_SINT", kDxgiR32G32B32A32Sint, ChannelsRgb(T::kSnorm32, 4), kNone, kHasAlpha},
    {F::kR32G32B32Typeless, "R32G32B32_TYPELESS", kDxgiR32G32B32Typeless, ChannelsRgb(T::kFloat32, 3), kNone,
     kNoTraits},
    {F::kR32G32B32Float, "R32G32B32_FLOAT", kDxgiR32G32B32Float, ChannelsRgb(T::kFloat32, 3), kNone, kNoTraits},
    {F::kR32G32B32Uint, "R32G32B32_UINT", kDxgiR32G32B32Uint, ChannelsRgb(T::kUnorm32, 3), kNone, kNoTraits},
    {F::kR32G32B32Sint, "R32G32B32_SINT", kDxgiR32G32B32Sint, ChannelsRgb(T::kSnorm32, 3), kNone, kNoTraits},
    {F::kR16G16B16A16Typeless, "R16G16B16A16_TYPELESS", kDxgiR16G16B16A16Typeless, ChannelsRgb(T::kUnorm16, 4), kNone,
     kHasAlpha},
    {F::kR16G16B16A16Float, "R16G16B16A16_FLOAT", kDxgiR16G16B16A16Float, ChannelsRgb(T::kFloat16, 4), kNone,
     kHasAlpha},
    {F::kR16G16B16A16Unorm, "R16G16B16A16_UNORM", kDxgiR16G16B16A16Unorm, ChannelsRgb(T::kUnorm16, 4), kNone,
     kHasAlpha},
    {F::kR16G16B16A16Uint, "R16G16B16A16_UINT", kDxgiR16G16B16A16Uint, ChannelsRgb(T::kUnorm16, 4), kNone, kHasAlpha},
    {F::kR16G16B16A16Snorm, "R16G16B16A16_SNORM", kDxgiR16G16B16A16Snorm, ChannelsRgb(T::kSnorm16, 4), kNone,
     kHasAlpha},
    {F::kR16G16B16A16Sint, "R16G16B16A16_SINT", kDxgiR16G16B16A16Sint, ChannelsRgb(T::kSnorm16, 4), kNone, kHasAlpha},
    {F::kR32G32Typeless, "R32G32_TYPELESS", kDxgiR32G32Typeless, ChannelsRgb(T::kFloat32, 2), kNone, kNoTraits},
    {F::kR32G32Float, "R32G32_FLOAT", kDxgiR32G32Float, ChannelsRgb(T::kFloat32, 2), kNone, kNoTraits},
    {F::kR32G32Uint, "R32G32_UINT", kDxgiR32G32Uint, ChannelsRgb(T::kUnorm32, 2), kNone, kNoTraits},
    {F::kR32G32Sint, "R32G32_SINT", kDxgiR32G32Sint, ChannelsRgb(T::kSnorm32, 2), kNone, kNoTraits},
    {F::kR10G10B10A2Typeless, "R10G10B10A2_TYPELESS", kDxgiR10G10B10A2Typeless, kRgb10A2, kNone, kHasAlpha},
    {F::kR10G10B10A2Unorm, "R10G10B10A2_UNORM", kDxgiR10G10B10A2Unorm, kRgb10A2, kNone, kHasAlpha},
    {F::kR10G10B10A2Uint, "R10G10B10A2_UINT", kDxgiR10G10B10A2Uint, kRgb10A2, kNone, kHasAlpha},
    {F::kR11G11B10Float, "R11G11B10_FLOAT", kDxgiR11G11B10Float, Pixel(D::kR11G11B10Float, 4), kNone, kNoTraits},
    {F::kR8G8B8A8Typeless, "R8G8B8A8_TYPELESS", kDxgiR8G8B8A8Typeless, kRgba8Bytes, kNone, kHasAlpha},
    {F::kR8G8B8A8Unorm, "R8G8B8A8_UNORM", kDxgiR8G8B8A8Unorm, kRgba8Bytes, kNone, kHasAlpha},
    {F::kR8G8B8A8UnormSrgb, "R8G8B8A8_UNORM_SRGB", kDxgiR8G8B8A8UnormSrgb, kRgba8Bytes, kNone, kHasAlpha | kSrgb},
    {F::kR8G8B8A8Uint, "R8G8B8A8_UINT", kDxgiR8G8B8A8Uint, kRgba8Bytes, kNone, kHasAlpha},
    {F::kR8G8B8A8Snorm, "R8G8B8A8_SNORM", kDxgiR8G8B8A8Snorm, ChannelsRgb(T::kSnorm8, 4), kNone, kHasAlpha},
    {F::kR8G8B8A8Sint, "R8G8B8A8_SINT", kDxgiR8G8B8A8Sint, ChannelsRgb(T::kSnorm8, 4), kNone, kHasAlpha},
    {F::kR16G16Typeless, "R16G16_TYPELESS", kDxgiR16G16Typeless, ChannelsRgb(T::kUnorm16, 2), kNone, kNoTraits},
    {F::kR16G16Float, "R16G16_FLOAT", kDxgiR16G16Float, ChannelsRgb(T::kFloat16, 2), kNone, kNoTraits},
    {F::kR16G16Unorm, "R16G16_UNORM", kDxgiR16G16Unorm, ChannelsRgb(T::kUnorm16, 2), kNone, kNoTraits},
    {F::kR16G16Uint, "R16G16_UINT", kDxgiR16G16Uint, ChannelsRgb(T::kUnorm16, 2), kNone, kNoTraits},
    {F::kR16G16Snorm, "R16G16_SNORM", kDxgiR16G16Snorm, ChannelsRgb(T::kSnorm16, 2), kNone, kNoTraits},
    {F::kR16G16Sint, "R16G16_SINT", kDxgiR16G16Sint, ChannelsRgb(T::kSnorm16, 2), kNone, kNoTraits},
    {F::kR32Typeless, "R32_TYPELESS", kDxgiR32Typeless, ChannelsRgb(T::kFloat32, 1), kNone, kNoTraits},
    {F::kR32Float, "R32_FLOAT", kDxgiR32Float, ChannelsRgb(T::kFloat32, 1), kNone, kNoTraits},
    {F::kR32Uint, "R32_UINT", kDxgiR32Uint, ChannelsRgb(T::kUnorm32, 1), kNone, kNoTraits},
    {F::kR32Sint, "R32_SINT", kDxgiR32Sint, ChannelsRgb(T::kSnorm32, 1), kNone, kNoTraits},
    {F::kR8G8Typeless, "R8G8_TYPELESS", kDxgiR8G8Typeless, ChannelsRgb(T::kUnorm8, 2), kNone, kNoTraits},
    {F::kR8G8Unorm, "R8G8_UNORM", kDxgiR8G8Unorm, ChannelsRgb(T::kUnorm8, 2), kNone, kNoTraits},
    {F::kR8G8Uint, "R8G8_UINT", kDxgiR8G8Uint, ChannelsRgb(T::kUnorm8, 2), kNone, kNoTraits},
    {F::kR8G8Snorm, "R8G8_SNORM", kDxgiR8G8Snorm, ChannelsRgb(T::kSnorm8, 2), kNone, kNoTraits},
    {F::kR8G8Sint, "R8G8_SINT", kDxgiR8G8Sint, ChannelsRgb(T::kSnorm8, 2), kNone, kNoTraits},
    {F::kR16Typeless, "R16_TYPELESS", kDxgiR16Typeless, ChannelsRgb(T::kUnorm16, 1), kNone, kNoTraits},
    {F::kR16Float, "R16_FLOAT", kDxgiR16Float, ChannelsRgb(T::kFloat16, 1), kNone, kNoTraits},
    {F::kR16Unorm, "R16_UNORM", kDxgiR16Unorm, ChannelsRgb(T::kUnorm16, 1), kNone, kNoTraits},
    {F::kR16Uint, "R16_UINT", kDxgiR16Uint, ChannelsRgb(T::kUnorm16, 1), kNone, kNoTraits},
    {F::kR16Snorm, "R16_SNORM", kDxgiR16Snorm, ChannelsRgb(T::kSnorm16, 1), kNone, kNoTraits},
    {F::kR16Sint, "R16_SINT", kDxgiR16Sint, ChannelsRgb(T::kSnorm16, 1), kNone, kNoTraits},
    {F::kR8Typeless, "R8_TYPELESS", kDxgiR8Typeless, ChannelsRgb(T::kUnorm8, 1), kNone, kNoTraits},
    {F::kR8Unorm, "R8_UNORM", kDxgiR8Unorm, ChannelsRgb(T::kUnorm8, 1), kNone, kNoTraits},
    {F::kR8Uint, "R8_UINT", kDxgiR8Uint, ChannelsRgb(T::kUnorm8, 1), kNone, kNoTraits},
    {F::kR8Snorm, "R8_SNORM", kDxgiR8Snorm, ChannelsRgb(T::kSnorm8, 1), kNone, kNoTraits},
    {F::kR8Sint, "R8_SINT", kDxgiR8Sint, ChannelsRgb(T::kSnorm8, 1), kNone, kNoTraits},
    {F::kA8Unorm, "A8_UNORM", kDxgiA8Unorm, Channels(T::kUnorm8, 1, kSourceZero, kSourceZero, kSourceZero), kNone,
     kHasAlpha},
    {F::kR9G9B9E5SharedExp, "R9G9B9E5_SHAREDEXP", kDxgiR9G9B9E5SharedExp, Pixel(D::kR9G9B9E5, 4), kNone, kNoTraits},
    {F::kR8G8B8G8Unorm, "R8G8_B8G8_UNORM", kDxgiR8G8B8G8Unorm, Pair(D::kRgbg), kNone, kNoTraits},
    {F::kG8R8G8B8Unorm, "G8R8_G8B8_UNORM", kDxgiG8R8G8B8Unorm, Pair(D::kGrgb), kNone, kNoTraits},
    {F::kBc1Typeless, "BC1_TYPELESS", kDxgiBc1Typeless, Block(D::kBc1, 8), kNone, kHasAlpha},
    {F::kBc1Unorm, "BC1_UNORM", kDxgiBc1Unorm, Block(D::kBc1, 8), kNone, kHasAlpha},
    {F::kBc1UnormSrgb, "BC1_UNORM_SRGB", kDxgiBc1UnormSrgb, Block(D::kBc1, 8), kNone, kHasAlpha | kSrgb},
    {F::kBc2Typeless, "BC2_TYPELESS", kDxgiBc2Typeless, Block(D::kBc2, 16), kNone, kHasAlpha},
    {F::kBc2Unorm, "BC2_UNORM", kDxgiBc2Unorm, Block(D::kBc2, 16), kNone, kHasAlpha},
    {F::kBc2UnormSrgb, "BC2_UNORM_SRGB", kDxgiBc2UnormSrgb, Block(D::kBc2, 16), kNone, kHasAlpha | kSrgb},
    {F::kBc3Typeless, "BC3_TYPELESS", kDxgiBc3Typeless, Block(D::kBc3, 16), kNone, kHasAlpha},
    {F::kBc3Unorm, "BC3_UNORM", kDxgiBc3Unorm, Block(D::kBc3, 16), kNone, kHasAlpha},
    {F::kBc3UnormSrgb, "BC3_UNORM_SRGB", kDxgiBc3UnormSrgb, Block(D::kBc3, 16), kNone, kHasAlpha | kSrgb},
    {F::kBc4Typeless, "BC4_TYPELESS", kDxgiBc4Typeless, GreyBlock(D::kBc4Unsigned), kNone, kNoTraits},
    {F::kBc4Unorm, "BC4_UNORM", kDxgiBc4Unorm, GreyBlock(D::kBc4Unsigned), kNone, kNoTraits},
    {F::kBc4Snorm, "BC4_SNORM", kDxgiBc4Snorm, GreyBlock(D::kBc4Signed), kNone, kNoTraits},
    {F::kBc5Typeless, "BC5_TYPELESS", kDxgiBc5Typeless, Block(D::kBc5Unsigned, 16), kNone, kNoTraits},
    {F::kBc5Unorm, "BC5_UNORM", kDxgiBc5Unorm, Block(D::kBc5Unsigned, 16), kNone, kNoTraits},
    {F::kBc5Snorm, "BC5_SNORM", kDxgiBc5Snorm, Block(D::kBc5Signed, 16), kNone, kNoTraits},
    {F::kB5G6R5Unorm, "B5G6R5_UNORM", kDxgiB5G6R5Unorm, Masks(16, 0xF800, 0x7E0, 0x1F, 0), kNone, kNoTraits},
    {F::kB5G5R5A1Unorm, "B5G5R5A1_UNORM", kDxgiB5G5R5A1Unorm, Masks(16, 0x7C00, 0x3E0, 0x1F, 0x8000), kNone, kHasAlpha},
    {F::kB8G8R8A8Unorm, "B8G8R8A8_UNORM", kDxgiB8G8R8A8Unorm, kBgra8Bytes, kNone, kHasAlpha},
    {F::kB8G8R8X8Unorm, "B8G8R8X8_UNORM", kDxgiB8G8R8X8Unorm, kBgrx8Bytes, kNone, kNoTraits},
    {F::kB8G8R8A8Typeless, "B8G8R8A8_TYPELESS", kDxgiB8G8R8A8Typeless, kBgra8Bytes, kNone, kHasAlpha},
    {F::kB8G8R8A8UnormSrgb, "B8G8R8A8_UNORM_SRGB", kDxgiB8G8R8A8UnormSrgb, kBgra8Bytes, kNone, kHasAlpha | kSrgb},
    {F::kB8G8R8X8Typeless, "B8G8R8X8_TYPELESS", kDxgiB8G8R8X8Typeless, kBgrx8Bytes, kNone, kNoTraits},
    {F::kB8G8R8X8UnormSrgb, "B8G8R8X8_UNORM_SRGB", kDxgiB8G8R8X8UnormSrgb, kBgrx8Bytes, kNone, kSrgb},
    {F::kBc6hTypeless, "BC6H_TYPELESS", kDxgiBc6hTypeless, Block(D::kBc6hUnsigned, 16), kNone, kNoTraits},
    {F::kBc6hUf16, "BC6H_UF16", kDxgiBc6hUf16, Block(D::kBc6hUnsigned, 16), kNone, kNoTraits},
    {F::kBc6hSf16, "BC6H_SF16", kDxgiBc6hSf16, Block(D::kBc6hSigned, 16), kNone, kNoTraits},
    {F::kBc7Typeless, "BC7_TYPELESS", kDxgiBc7Typeless, Block(D::kBc7, 16), kNone, kHasAlpha},
    {F::kBc7Unorm, "BC7_UNORM", kDxgiBc7Unorm, Block(D::kBc7, 16), kNone, kHasAlpha},
    {F::kBc7UnormSrgb, "BC7_UNORM_SRGB", kDxgiBc7UnormSrgb, Block(D::kBc7, 16), kNone, kHasAlpha | kSrgb},
    {F::kYuy2, "YUY2", kDxgiYuy2, Pair(D::kYuy2), kNone, kNoTraits},
    {F::kB4G4R4A4Unorm, "B4G4R4A4_UNORM", kDxgiB4G4R4A4Unorm, Masks(16, 0xF00, 0xF0, 0xF, 0xF000), kNone, kHasAlpha},

    // DXT2 and DXT4 hold premultiplied colour; it is shown as stored, as the texture library does.
    {F::kDxt1, "DXT1", kNoDxgi, Block(D::kBc1, 8), kD3dDxt1, kHasAlpha | kNamedByFourCc},
    {F::kDxt2, "DXT2", kNoDxgi, Block(D::kBc2, 16), kD3dDxt2, kHasAlpha | kPremultiplied | kNamedByFourCc},
    {F::kDxt3, "DXT3", kNoDxgi, Block(D::kBc2, 16), kD3dDxt3, kHasAlpha | kNamedByFourCc},
    {F::kDxt4, "DXT4", kNoDxgi, Block(D::kBc3, 16), kD3dDxt4, kHasAlpha | kPremultiplied | kNamedByFourCc},
    {F::kDxt5, "DXT5", kNoDxgi, Block(D::kBc3, 16), kD3dDxt5, kHasAlpha | kNamedByFourCc},
    {F::kAti1, "ATI1", kNoDxgi, GreyBlock(D::kBc4Unsigned), kD3dAti1, kNamedByFourCc},
    {F::kAti2, "ATI2", kNoDxgi, Block(D::kBc5Unsigned, 16), kD3dAti2, kNamedByFourCc},
    {F::kBc4U, "BC4U", kNoDxgi, GreyBlock(D::kBc4Unsigned), kD3dBc4U, kNamedByFourCc},
    {F::kBc4S, "BC4S", kNoDxgi, GreyBlock(D::kBc4Signed), kD3dBc4S, kNamedByFourCc},
    {F::kBc5U, "BC5U", kNoDxgi, Block(D::kBc5Unsigned, 16), kD3dBc5U, kNamedByFourCc},
    {F::kBc5S, "BC5S", kNoDxgi, Block(D::kBc5Signed, 16), kD3dBc5S, kNamedByFourCc},
    {F::kYuy2FourCc, "YUY2", kNoDxgi, Pair(D::kYuy2), kD3dYuy2, kNamedByFourCc},
    {F::kUyvy, "UYVY", kNoDxgi, Pair(D::kUyvy), kD3dUyvy, kNamedByFourCc},
    // Direct3D 9 names these from the high byte of each 16-bit half: R8G8_B8G8 ('RGBG') is green,
    // red, green, blue in memory, which is DXGI's G8R8_G8B8, and the other way round.
    {F::kR8G8_B8G8, "R8G8_B8G8", kNoDxgi, Pair(D::kGrgb), kD3dR8G8_B8G8, kNamedByFourCc},
    {F::kG8R8_G8B8, "G8R8_G8B8", kNoDxgi, Pair(D::kRgbg), kD3dG8R8_G8B8, kNamedByFourCc},
    // Q is the fourth component of a vector, not an opacity.
    {F::kA16B16G16R16, "A16B16G16R16", kNoDxgi, Channels(T::kUnorm16, 4, 0, 1, 2), kD3dA16B16G16R16,
     kHasAlpha | kNamedByFourCc},
    {F::kQ16W16V16U16, "Q16W16V16U16", kNoDxgi, Channels(T::kSnorm16, 4, 0, 1, 2), kD3dQ16W16V16U16, kNamedByFourCc},
    {F::kR16F, "R16F", kNoDxgi, Channels(T::kFloat16, 1, 0, kSourceFull, kSourceFull), kD3dR16F, kNamedByFourCc},
    {F::kG16R16F, "G16R16F", kNoDxgi, Channels(T::kFloat16, 2, 0, 1, kSourceFull), kD3dG16R16F, kNamedByFourCc},
    {F::kA16B16G16R16F, "A16B16G16R16F", kNoDxgi, Channels(T::kFloat16, 4, 0, 1, 2), kD3dA16B16G16R16F,
     kHasAlpha | kNamedByFourCc},
    {F::kR32F, "R32F", kNoDxgi, Channels(T::kFloat32, 1, 0, kSourceFull, kSourceFull), kD3dR32F, kNamedByFourCc},
    {F::kG32R32F, "G32R32F", kNoDxgi, Channels(T::kFloat32, 2, 0, 1, kSourceFull), kD3dG32R32F, kNamedByFourCc},
    {F::kA32B32G32R32F, "A32B32G32R32F", kNoDxgi, Channels(T::kFloat32, 4, 0, 1, 2), kD3dA32B32G32R32F,
     kHasAlpha | kNamedByFourCc},

    {F::kR8G8B8, "R8G8B8", kNoDxgi, Masks(24, 0xFF0000, 0xFF00, 0xFF, 0), kD3dR8G8B8, kNoTraits},
    {F::kA8R8G8B8, "A8R8G8B8", kNoDxgi, kBgra8Bytes, kD3dA8R8G8B8, kHasAlpha},
    {F::kX8R8G8B8, "X8R8G8B8", kNoDxgi, kBgrx8Bytes, kD3dX8R8G8B8, kNoTraits},
    {F::kR5G6B5, "R5G6B5", kNoDxgi, Masks(16, 0xF800, 0x7E0, 0x1F, 0), kD3dR5G6B5, kNoTraits},
    {F::kX1R5G5B5, "X1R5G5B5", kNoDxgi, Masks(16, 0x7C00, 0x3E0, 0x1F, 0), kD3dX1R5G5B5, kNoTraits},
    {F::kA1R5G5B5, "A1R5G5B5", kNoDxgi, Masks(16, 0x7C00, 0x3E0, 0x1F, 0x8000), kD3dA1R5G5B5, kHasAlpha},
    {F::kA4R4G4B4, "A4R4G4B4", kNoDxgi, Masks(16, 0xF00, 0xF0, 0xF, 0xF000), kD3dA4R4G4B4, kHasAlpha},
    {F::kR3G3B2, "R3G3B2", kNoDxgi, Masks(8, 0xE0, 0x1C, 0x3, 0), kD3dR3G3B2, kNoTraits},
    {F::kA8R3G3B2, "A8R3G3B2", kNoDxgi, Masks(16, 0xE0, 0x1C, 0x3, 0xFF00), kD3dA8R3G3B2, kHasAlpha},
    {F::kX4R4G4B4, "X4R4G4B4", kNoDxgi, Masks(16, 0xF00, 0xF0, 0xF, 0), kD3dX4R4G4B4, kNoTraits},
    {F::kA2B10G10R10, "A2B10G10R10", kNoDxgi, kRgb10A2, kD3dA2B10G10R10, kHasAlpha | kFileSwapsRedBlue},
    {F::kA8B8G8R8, "A8B8G8R8", kNoDxgi, kRgba8Bytes, kD3dA8B8G8R8, kHasAlpha},
    {F::kX8B8G8R8, "X8B8G8R8", kNoDxgi, Masks(32, 0xFF, 0xFF00, 0xFF0000, 0), kD3dX8B8G8R8, kNoTraits},
    {F::kG16R16, "G16R16", kNoDxgi, Masks(32, 0xFFFF, 0xFFFF0000, 0, 0, 255), kD3dG16R16, kNoTraits},
    {F::kA2R10G10B10, "A2R10G10B10", kNoDxgi, Masks(32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000), kD3dA2R10G10B10,
     kHasAlpha | kFileSwapsRedBlue},
    {F::kL8, "L8", kNoDxgi, Luminance(8, 0xFF, 0), kD3dL8, kNoTraits},
    {F::kA8L8, "A8L8", kNoDxgi, Luminance(16, 0xFF, 0xFF00), kD3dA8L8, kHasAlpha},
    {F::kL16, "L16", kNoDxgi, Luminance(16, 0xFFFF, 0), kD3dL16, kNoTraits},
    {F::kA4L4, "A4L4", kNoDxgi, Luminance(8, 0xF, 0xF0), kD3dA4L4, kHasAlpha},
    {F::kA8, "A8", kNoDxgi, Masks(8, 0, 0, 0, 0xFF, 255), kD3dA8, kHasAlpha},
    // The bump-map formats: signed U, V (W, Q) shown as red, green (blue). The texture library
    // does not read them, so an absent blue is 0.
    {F::kV8U8, "V8U8", kNoDxgi, Channels(T::kSnorm8, 2, 0, 1, kSourceZero), kD3dV8U8, kNoTraits},
    {F::kQ8W8V8U8, "Q8W8V8U8", kNoDxgi, Channels(T::kSnorm8, 4, 0, 1, 2), kD3dQ8W8V8U8, kNoTraits},
    {F::kV16U16, "V16U16", kNoDxgi, Channels(T::kSnorm16, 2, 0, 1, kSourceZero), kD3dV16U16, kNoTraits},
    {F::kP8, "P8", kNoDxgi, Pixel(D::kPalette8, 1), kD3dP8, kNoTraits},
    {F::kA8P8, "A8P8", kNoDxgi, Pixel(D::kPalette8Alpha, 2), kD3dA8P8, kHasAlpha},

    {F::kMaskedRgb, "RGB bit masks", kNoDxgi, HeaderMasks(false, 0), kNone, kNoTraits},
    {F::kMaskedRgba, "RGBA bit masks", kNoDxgi, HeaderMasks(false, 0), kNone, kHasAlpha},
    {F::kMaskedLuminance, "luminance bit masks", kNoDxgi, HeaderMasks(true, 0), kNone, kNoTraits},
    {F::kMaskedLuminanceAlpha, "luminance and alpha bit masks", kNoDxgi, HeaderMasks(true, 0), kNone, kHasAlpha},
    // No colour at all: the texture library shows A8 as white (its maximum in absent channels).
    {F::kMaskedAlpha, "alpha bit masks", kNoDxgi, HeaderMasks(false, 255), kNone, kHasAlpha},
};

constexpr size_t kRowCount = sizeof kRows / sizeof kRows[0];

constexpr bool RowsInFormatOrder() {
  for (size_t i = 0; i < kRowCount; ++i) {
    if (static_cast<size_t>(kRows[i].format) != i) return false;
  }
  return kRowCount == static_cast<size_t>(F::kMaskedAlpha) + 1;
}
static_assert(RowsInFormatOrder(), "one row per Format, in Format order");

// The code lookups take the first row that matches: no code may name two rows.
constexpr bool CodesNameOneRowEach() {
  for (size_t i = 0; i < kRowCount; ++i) {
    for (size_t j = i + 1; j < kRowCount; ++j) {
      if (kRows[i].dxgi != kNoDxgi && kRows[i].dxgi == kRows[j].dxgi) return false;
      const bool fourCcs = (kRows[i].traits & kRows[j].traits & kNamedByFourCc) != 0;
      if (fourCcs && kRows[i].d3dFormat == kRows[j].d3dFormat) return false;
    }
  }
  return true;
}
static_assert(CodesNameOneRowEach(), "a DXGI code or FourCC names one row");

}  // namespace

const FormatRow& RowOf(Format format) {
  const size_t index = static_cast<size_t>(format);
  return kRows[index < kRowCount ? index : 0];
}

const char* FormatName(Format format) {
  return static_cast<size_t>(format) < kRowCount ? RowOf(format).name : "unknown format";
}

bool IsSrgb(Format format) { return RowOf(format).srgb(); }

}  // namespace brellin::dds
