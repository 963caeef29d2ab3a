// Decoders for one 4x4 block of the block-compressed DDS formats (BC1 to BC7).
#pragma once

#include <cstdint>

namespace brellin::dds {

// Each decodes one 4x4 block into a tile of 16 pixels, row-major, 4 bytes a pixel:
// blue, green, red, alpha. tile is 64 bytes. block points to the block's bytes (8 or 16).

// DXT1 (8 bytes). c0 <= c1 selects 3-colour mode, where index 3 is black with alpha 0.
void DecodeBc1Block(const uint8_t* block, uint8_t* tile);
// DXT2/DXT3 (16 bytes): explicit 4-bit alpha; the colour half is always in 4-colour mode.
// Premultiplied DXT2 data is passed through as stored.
void DecodeBc2Block(const uint8_t* block, uint8_t* tile);
// DXT4/DXT5 (16 bytes): interpolated alpha; the colour half is always in 4-colour mode.
void DecodeBc3Block(const uint8_t* block, uint8_t* tile);
// ATI1/BC4 (8 bytes): the tile holds red only, green and blue 0, alpha 255; the format table shows it grey.
void DecodeBc4Block(const uint8_t* block, bool isSigned, uint8_t* tile);
// The same value in red, green and blue: BC4 as it is shown, written at once.
void DecodeBc4GreyBlock(const uint8_t* block, bool isSigned, uint8_t* tile);
// ATI2/BC5 (16 bytes): red then green; blue is 0, alpha 255.
void DecodeBc5Block(const uint8_t* block, bool isSigned, uint8_t* tile);
// BC6H UF16/SF16 (16 bytes): half floats clamped to 0..1 and scaled to 8 bits; alpha 255.
void DecodeBc6hBlock(const uint8_t* block, bool isSigned, uint8_t* tile);
// BC7 (16 bytes).
void DecodeBc7Block(const uint8_t* block, uint8_t* tile);

}  // namespace brellin::dds

