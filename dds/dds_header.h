// The DDS container: the magic, the 124-byte header with its 32-byte pixel format and the
// optional 20-byte DX10 extension, read field by field (little-endian) into typed structs.
// Part of the codec's face: a caller that shows or checks the raw header (the desktop tool's
// `info`, the gdk-pixbuf module) reads it here rather than parsing the bytes a second time. Kept to
// the typed fields, their flag bits and the one read; what they mean is the codec's (codec.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "dds/status.h"

namespace brellin::dds {

constexpr uint32_t MakeFourCc(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

constexpr uint32_t kMagic = MakeFourCc('D', 'D', 'S', ' ');
constexpr uint32_t kFourCcDx10 = MakeFourCc('D', 'X', '1', '0');
constexpr size_t kMagicBytes = 4;
constexpr size_t kHeaderBytes = 124;
constexpr size_t kDx10HeaderBytes = 20;
// The most ReadContainer looks at: enough for the image information.
constexpr size_t kMaxContainerBytes = kMagicBytes + kHeaderBytes + kDx10HeaderBytes;
// P8 and A8P8 files carry 256 palette entries of 4 bytes right after the header.
constexpr size_t kPaletteBytes = 256 * 4;

// Header flags.
constexpr uint32_t kHeaderFlagDepth = 0x800000;

// Pixel format flags.
constexpr uint32_t kPixelAlphaPixels = 0x1;
constexpr uint32_t kPixelAlphaOnly = 0x2;
constexpr uint32_t kPixelFourCc = 0x4;
constexpr uint32_t kPixelPalette8 = 0x20;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kPixelYuv = 0x200;
constexpr uint32_t kPixelLuminance = 0x20000;
constexpr uint32_t kPixelBumpDuDv = 0x80000;

// Second capability word.
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2CubeFaces = 0xFC00;  // +X, -X, +Y, -Y, +Z, -Z, in file order
constexpr uint32_t kCaps2Volume = 0x200000;

// DX10 extension.
constexpr uint32_t kDimensionTexture3d = 4;
constexpr uint32_t kMiscTextureCube = 0x4;

struct PixelFormat {
  uint32_t size;
  uint32_t flags;
  uint32_t fourCc;
  uint32_t bitCount;
  uint32_t redMask;
  uint32_t greenMask;
  uint32_t blueMask;
  uint32_t alphaMask;
};

// Only the fields anything reads; the size, pitch/linear-size and reserved fields are skipped
// because writers fill them wrongly.
struct Header {
  uint32_t flags;
  uint32_t height;
  uint32_t width;
  uint32_t depth;
  uint32_t mipMapCount;
  PixelFormat pixelFormat;
  uint32_t caps;
  uint32_t caps2;
};

struct Dx10Header {
  uint32_t dxgiFormat;
  uint32_t resourceDimension;
  uint32_t miscFlag;
  uint32_t arraySize;
  uint32_t miscFlags2;
};

struct Container {
  Header header;
  bool hasDx10;
  Dx10Header dx10;
  size_t headersBytes;  // magic, header and DX10 extension: where the data (or the palette) starts
};

// kBadMagic or kHeaderTooShort unless the bytes begin with the magic and hold the whole header (and the DX10
// extension its flagged FourCC announces). Reads at most kMaxContainerBytes.
Status ReadContainer(const uint8_t* data, size_t size, Container* container);

}  // namespace brellin::dds
