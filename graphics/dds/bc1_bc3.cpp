// BC1 (DXT1), BC2 (DXT2/DXT3) and BC3 (DXT4/DXT5) blocks. The arithmetic follows the decoders
// that agree bit for bit on these formats (wine's d3dx9_39, Pillow, ImageMagick, nvdecompress):
// 5:6:5 endpoints widened to 8 bits by bit replication, then truncating (2a + b) / 3 and
// (a + b) / 2 per channel.
#include <cstring>

#include "graphics/dds/alpha_block.h"
#include "graphics/dds/block_decoders.h"

namespace brellin {
namespace dds {
namespace {

struct Rgb {
  uint32_t r, g, b;
};

Rgb Expand565(uint32_t c) {
  const uint32_t r = c >> 11 & 0x1F, g = c >> 5 & 0x3F, b = c & 0x1F;
  return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

void StorePixel(uint8_t* p, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  p[0] = uint8_t(b);
  p[1] = uint8_t(g);
  p[2] = uint8_t(r);
  p[3] = uint8_t(a);
}

// Decodes the 8-byte colour half into tile with alpha 255 (or 0 for the transparent index).
// threeColourAllowed is false for BC2/BC3, whose colour half is always in 4-colour mode.
void DecodeColourBlock(const uint8_t* block, bool threeColourAllowed, uint8_t* tile) {
  const uint32_t c0 = uint32_t(block[0]) | uint32_t(block[1]) << 8;
  const uint32_t c1 = uint32_t(block[2]) | uint32_t(block[3]) << 8;
  const Rgb e0 = Expand565(c0);
  const Rgb e1 = Expand565(c1);

  uint8_t palette[4][4];
  StorePixel(palette[0], e0.r, e0.g, e0.b, 255);
  StorePixel(palette[1], e1.r, e1.g, e1.b, 255);
  if (c0 > c1 || !threeColourAllowed) {
    StorePixel(palette[2], (2 * e0.r + e1.r) / 3, (2 * e0.g + e1.g) / 3, (2 * e0.b + e1.b) / 3, 255);
    StorePixel(palette[3], (e0.r + 2 * e1.r) / 3, (e0.g + 2 * e1.g) / 3, (e0.b + 2 * e1.b) / 3, 255);
  } else {
    StorePixel(palette[2], (e0.r + e1.r) / 2, (e0.g + e1.g) / 2, (e0.b + e1.b) / 2, 255);
    StorePixel(palette[3], 0, 0, 0, 0);
  }

  uint32_t indices = uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 |
                     uint32_t(block[7]) << 24;
  for (int i = 0; i < 16; ++i) {
    std::memcpy(tile + 4 * i, palette[indices & 3], 4);
    indices >>= 2;
  }
}

}  // namespace

void DecodeBc1Block(const uint8_t* block, uint8_t* tile) {
  DecodeColourBlock(block, true, tile);
}

void DecodeBc2Block(const uint8_t* block, uint8_t* tile) {
  DecodeColourBlock(block + 8, false, tile);
  for (int i = 0; i < 8; ++i) {
    const uint32_t pair = block[i];
    tile[8 * i + 3] = uint8_t((pair & 0x0F) * 17);
    tile[8 * i + 7] = uint8_t((pair >> 4) * 17);
  }
}

void DecodeBc3Block(const uint8_t* block, uint8_t* tile) {
  DecodeColourBlock(block + 8, false, tile);
  uint8_t palette[8];
  BuildUnsignedAlphaPalette(block[0], block[1], palette);
  WriteAlphaChannel(block, palette, tile, 3);
}

}  // namespace dds
}  // namespace brellin
