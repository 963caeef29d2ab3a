// What each format is, one row a format: how its pixels are stored, how they are read and what
// the information call reports of them.
#pragma once

#include <cstdint>

#include "dds/dds_format.h"
#include "dds/formats.h"

namespace brellin::dds {

// The traits of a row.
constexpr uint8_t kHasAlpha = 0x1;
constexpr uint8_t kPremultiplied = 0x2;  // colours multiplied by their alpha (DXT2, DXT4)
constexpr uint8_t kSrgb = 0x4;

// How the pixels are stored and read.
struct FormatStorage {
  PixelDecoder decoder;
  // The unit of storage: 4x4 blocks, 2x1 pairs or single pixels, and its bytes; 0 bytes for the
  // masks that name no format, whose bit count the header gives.
  uint8_t unitWidth;
  uint8_t unitHeight;
  uint8_t unitBytes;
  // kMasked: red, green, blue, alpha as the pixels mean them (luminance: the grey field is red),
  // 0 for the masks that name no format, which the header gives; whether the red field is a
  // luminance shown in all three colours and the value written for an absent colour.
  uint32_t masks[4];
  bool luminance;
  uint8_t absentValue;
  // kChannels: the type and count of the stored channels. kChannels and the block decoders: the
  // source of red, green, blue (a channel index, kSourceZero or kSourceFull).
  ChannelType channelType;
  uint8_t channelCount;
  uint8_t sources[3];
};

struct FormatRow {
  Format format;  // the row's own id: the rows are in Format order
  const char* name;
  FormatStorage storage;
  int32_t d3dFormat;  // the Direct3D 9 format code, kD3dNone if it has none
  uint8_t traits;

  bool hasAlpha() const { return (traits & kHasAlpha) != 0; }
  bool premultiplied() const { return (traits & kPremultiplied) != 0; }
  bool srgb() const { return (traits & kSrgb) != 0; }
};

const FormatRow& RowOf(Format format);

}  // namespace brellin::dds
