/*
 * Decodes each 4x4 block into a 64-byte tile of four bytes a pixel, then copies the part inside
 * the image to the surface. WriteBlockImage chooses the decoder function and the surface's pixel
 * size once for the whole image, and WriteBlocks walks the blocks with them. The source advances
 * by the format's unit size and the layout's row size, the target by the locked pitch.
 */
#include "graphics/dds/dds_tiles.h"

#include <cstddef>
#include <cstring>

#include "graphics/dds/block_decoders.h"

namespace brellin::dds {

namespace {

using BlockFunction = void (*)(const uint8_t* block, uint8_t* tile);

// These wrappers fix the signed flag, so that decoders taking three arguments fit the two-argument
// BlockFunction.
void Bc4Unsigned(const uint8_t* block, uint8_t* tile) { DecodeBc4Block(block, false, tile); }
void Bc4Signed(const uint8_t* block, uint8_t* tile) { DecodeBc4Block(block, true, tile); }
void Bc5Unsigned(const uint8_t* block, uint8_t* tile) { DecodeBc5Block(block, false, tile); }
void Bc5Signed(const uint8_t* block, uint8_t* tile) { DecodeBc5Block(block, true, tile); }
void Bc6hUnsigned(const uint8_t* block, uint8_t* tile) { DecodeBc6hBlock(block, false, tile); }
void Bc6hSigned(const uint8_t* block, uint8_t* tile) { DecodeBc6hBlock(block, true, tile); }

BlockFunction ChooseBlockFunction(PixelDecoder decoder) {
  switch (decoder) {
    case PixelDecoder::kBc1:
      return DecodeBc1Block;
    case PixelDecoder::kBc2:
      return DecodeBc2Block;
    case PixelDecoder::kBc3:
      return DecodeBc3Block;
    case PixelDecoder::kBc4Unsigned:
      return Bc4Unsigned;
    case PixelDecoder::kBc4Signed:
      return Bc4Signed;
    case PixelDecoder::kBc5Unsigned:
      return Bc5Unsigned;
    case PixelDecoder::kBc5Signed:
      return Bc5Signed;
    case PixelDecoder::kBc6hUnsigned:
      return Bc6hUnsigned;
    case PixelDecoder::kBc6hSigned:
      return Bc6hSigned;
    case PixelDecoder::kBc7:
      return DecodeBc7Block;
    // A decoder that is not for blocks gives null, and WriteBlockImage then writes nothing.
    default:
      return nullptr;
  }
}

// Copies columns x rows of the tile (blue, green, red, alpha) to target. A 4-byte surface takes
// the alpha as it is (the host never reads it).
template <int kTarget>
inline void CopyTile(const uint8_t* tile, uint8_t* target, ptrdiff_t pitch, uint32_t columns, uint32_t rows) {
  // Four whole pixels have the same 16 bytes in the tile and in a 4-byte surface, so each row is
  // one copy. Clipped tiles and 3-byte surfaces go pixel by pixel.
  if (kTarget == 4 && columns == 4) {
    for (uint32_t r = 0; r < rows; ++r) std::memcpy(target + r * pitch, tile + 16 * r, 16);
    return;
  }
  for (uint32_t r = 0; r < rows; ++r) {
    const uint8_t* from = tile + 16 * r;
    uint8_t* to = target + r * pitch;
    for (uint32_t c = 0; c < columns; ++c, from += 4, to += kTarget) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
      // On a 3-byte surface a fourth byte would land on the next pixel, or beyond the row after
      // the last one.
      if (kTarget == 4) to[3] = from[3];
    }
  }
}

template <int kTarget>
void WriteBlocks(BlockFunction decode, const ImageDescription& description, const uint8_t* data,
                 const graphics::LockedRect& locked) {
  const ImageLayout& layout = description.layout;
  const uint32_t blockBytes = description.format.unitBytes;
  const uint32_t blocksAcross = (layout.width + 3) / 4;
  // Between 1 and 4, never 0: a width of 10 gives 3 blocks and 10 - 8 = 2 columns, a width of 8
  // gives 2 blocks and 8 - 4 = 4.
  const uint32_t lastColumns = layout.width - (blocksAcross - 1) * 4;
  const ptrdiff_t pitch = locked.pitch;
  const uint8_t* blockRow = data + static_cast<size_t>(layout.dataOffset);
  alignas(16) uint8_t tile[64];
  for (uint32_t by = 0; by < layout.rowCount; ++by, blockRow += static_cast<size_t>(layout.rowBytes)) {
    const uint32_t top = by * 4;
    // A height of 10 has block rows at 0, 4 and 8, and the last writes 10 - 8 = 2 rows. This needs
    // top to stay below the height, or the unsigned subtraction wraps.
    const uint32_t rows = layout.height - top < 4 ? layout.height - top : 4;
    uint8_t* target = locked.bits + static_cast<ptrdiff_t>(top) * pitch;
    const uint8_t* block = blockRow;
    // Stops one block early, so that the copies in the loop have a constant 4 columns and only the
    // last block is clipped.
    for (uint32_t bx = 0; bx + 1 < blocksAcross; ++bx, block += blockBytes, target += 4 * kTarget) {
      decode(block, tile);
      CopyTile<kTarget>(tile, target, pitch, 4, rows);
    }
    // Block and target have reached the last block by now, even when it is the row's only one.
    decode(block, tile);
    CopyTile<kTarget>(tile, target, pitch, lastColumns, rows);
  }
}

}  // namespace

void WriteBlockImage(const ImageDescription& description, const uint8_t* data, const graphics::LockedRect& locked,
                     int bytesPerPixel) {
  const BlockFunction decode = ChooseBlockFunction(description.format.decoder);
  if (decode == nullptr) return;
  if (bytesPerPixel == 4) {
    WriteBlocks<4>(decode, description, data, locked);
  } else {
    WriteBlocks<3>(decode, description, data, locked);
  }
}

}  // namespace brellin::dds
