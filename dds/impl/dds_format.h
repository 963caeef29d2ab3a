// What the pixels of a DDS file are: which decoder reads them, the size of their unit (a pixel,
// a pixel pair or a 4x4 block) and the per-format parameters, resolved from the legacy pixel
// format or the DXGI format of the DX10 extension.
#pragma once

#include <cstdint>

#include "dds/dds_header.h"
#include "dds/formats.h"
#include "dds/status.h"

namespace brellin::dds {

enum class PixelDecoder : uint8_t {
  // 4x4 blocks, through the block decoders.
  kBc1,
  kBc2,
  kBc3,
  kBc4Unsigned,
  kBc4Signed,
  kBc5Unsigned,
  kBc5Signed,
  kBc6hUnsigned,
  kBc6hSigned,
  kBc7,
  // 8-bit channels in byte order, with fast paths.
  kBgra32,  // blue, green, red, alpha
  kBgrx32,  // blue, green, red, unused
  kRgba32,  // red, green, blue, alpha
  kRgbx32,  // red, green, blue, unused
  kBgr24,   // blue, green, red
  // Unsigned integer bit fields in a 1- to 4-byte little-endian pixel (RGB, luminance, alpha).
  kMasked,
  // 1 to 4 equal channels of one numeric type (16- and 32-bit, signed, floating point).
  kChannels,
  // An 8-bit index (with an 8-bit alpha above it for kPalette8Alpha) into the file's palette.
  kPalette8,
  kPalette8Alpha,
  // Pixel pairs sharing their chroma (YUV) or their red and blue, named by byte order.
  kYuy2,  // Y0, U, Y1, V
  kUyvy,  // U, Y0, V, Y1
  kRgbg,  // R, G0, B, G1
  kGrgb,  // G0, R, G1, B
  // Packed floating point.
  kR11G11B10Float,
  kR9G9B9E5,
};

enum class ChannelType : uint8_t { kUnorm8, kSnorm8, kUnorm16, kSnorm16, kUnorm32, kSnorm32, kFloat16, kFloat32 };

// The bytes of one stored channel of the type.
constexpr uint8_t ChannelBytes(ChannelType type) {
  return type == ChannelType::kUnorm8 || type == ChannelType::kSnorm8                                      ? 1
         : type == ChannelType::kUnorm16 || type == ChannelType::kSnorm16 || type == ChannelType::kFloat16 ? 2
                                                                                                           : 4;
}

// Where an output colour comes from in kChannels: a channel index, or one of these constants.
constexpr uint8_t kSourceZero = 0xFE;
constexpr uint8_t kSourceFull = 0xFF;

// One bit field of kMasked; bits 0 means the channel is absent.
struct MaskField {
  uint8_t shift;
  uint8_t bits;
};

struct PixelFormatInfo {
  Format format;
  PixelDecoder decoder;
  // The unit of storage: 4x4 blocks, 2x1 pairs or single pixels, and its bytes.
  uint32_t unitWidth;
  uint32_t unitHeight;
  uint32_t unitBytes;
  bool hasPalette;
  bool paletteAlpha;   // kPalette8: the entries' fourth bytes are the alpha (else it is 255)
  bool premultiplied;  // the colours are stored multiplied by the alpha (DX10 alpha mode 2, DXT2, DXT4)

  // kMasked: red, green, blue fields (luminance: the grey field is red), the alpha field (absent:
  // 255), the value written for an absent colour and whether the red field is a luminance shown
  // in all three colours.
  MaskField fields[3];
  MaskField alphaField;
  uint8_t absentValue;
  bool luminance;

  // kChannels: the type and count of the stored channels and the source of red, green, blue and
  // alpha.
  ChannelType channelType;
  uint8_t channelCount;
  uint8_t sources[4];
};

inline bool IsBlockDecoder(PixelDecoder decoder) { return decoder <= PixelDecoder::kBc7; }

// kUnsupportedFormat for formats we do not read, kInconsistentMasks for masks that cannot be.
Status ResolvePixelFormat(const Container& container, PixelFormatInfo* info);

// The alpha mode the DX10 extension records, else the one the format has.
AlphaMode ReadAlphaMode(const Container& container, Format format);

// A header whose declared reading the file's size refutes, and the narrower reading its writer
// meant, which the size must prove: a grey image recorded with the bit count and masks of 24-bit
// RGB (32-bit RGBA) is L8 (A8L8) when that much is present, and a palette image of another bit
// count than 8 (but A8P8's 16 with alpha) is P8 when the file holds exactly its palette and a
// byte a pixel.
struct NarrowReading {
  PixelFormatInfo format;
  bool wholeFile;  // the image must end where the file does
};

// True, with the narrower reading, for such a header; the caller takes it only when the declared
// reading fails and the bytes prove the narrow one.
bool FindNarrowReading(const Container& container, NarrowReading* reading);

}  // namespace brellin::dds
