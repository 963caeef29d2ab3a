#include "dds/dds_tiles.h"

#include <cstddef>
#include <cstring>

#include "dds/block_decoders.h"

namespace brellin::dds {

namespace {

using BlockFunction = void (*)(const uint8_t* block, uint8_t* tile);

void Bc4Unsigned(const uint8_t* block, uint8_t* tile) { DecodeBc4Block(block, false, tile); }
void Bc4Signed(const uint8_t* block, uint8_t* tile) { DecodeBc4Block(block, true, tile); }
void Bc5Unsigned(const uint8_t* block, uint8_t* tile) { DecodeBc5Block(block, false, tile); }
void Bc5Signed(const uint8_t* block, uint8_t* tile) { DecodeBc5Block(block, true, tile); }
void Bc6hUnsigned(const uint8_t* block, uint8_t* tile) { DecodeBc6hBlock(block, false, tile); }
void Bc6hSigned(const uint8_t* block, uint8_t* tile) { DecodeBc6hBlock(block, true, tile); }

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr bool kLittleEndian = true;
#else
constexpr bool kLittleEndian = false;
#endif

inline uint32_t LoadWord(const uint8_t* p) {
  uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

inline void StoreWord(uint8_t* p, uint32_t w) { std::memcpy(p, &w, 4); }

// One tile row of 4 pixels (blue, green, red, alpha) as 12 bytes of blue, green, red, stored as
// three words on a little-endian machine.
inline void PackRowOfFour(const uint8_t* from, uint8_t* to) {
  const uint32_t p0 = LoadWord(from), p1 = LoadWord(from + 4), p2 = LoadWord(from + 8), p3 = LoadWord(from + 12);
  StoreWord(to, (p0 & 0xFFFFFF) | p1 << 24);
  StoreWord(to + 4, (p1 >> 8 & 0xFFFF) | p2 << 16);
  StoreWord(to + 8, (p2 >> 16 & 0xFF) | p3 << 8);
}

// Copies columns x rows of the tile (blue, green, red, alpha) to target. A 4-byte surface takes
// the alpha as it is (the host never reads it).
template <int kTarget>
inline void CopyTile(const uint8_t* tile, uint8_t* target, ptrdiff_t pitch, uint32_t columns, uint32_t rows) {
  if (columns == 4 && (kTarget == 4 || kLittleEndian)) {
    for (uint32_t r = 0; r < rows; ++r) {
      if (kTarget == 4) {
        std::memcpy(target + r * pitch, tile + 16 * r, 16);
      } else {
        PackRowOfFour(tile + 16 * r, target + r * pitch);
      }
    }
    return;
  }
  for (uint32_t r = 0; r < rows; ++r) {
    const uint8_t* from = tile + 16 * r;
    uint8_t* to = target + r * pitch;
    for (uint32_t c = 0; c < columns; ++c, from += 4, to += kTarget) {
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
      if (kTarget == 4) to[3] = from[3];
    }
  }
}

// The decoder is a template argument so each block is a direct call.
template <int kTarget, BlockFunction kDecode>
void WriteBlocks(const PixelFormatInfo& format, const LevelLayout& layout, const uint8_t* pixels,
                 const PixelSink& sink) {
  const uint32_t blockBytes = format.unitBytes;
  const uint32_t blocksAcross = (layout.width + 3) / 4;
  const uint32_t lastColumns = layout.width - (blocksAcross - 1) * 4;
  const ptrdiff_t pitch = sink.pitch;
  const uint8_t* blockRow = pixels;
  alignas(16) uint8_t tile[64];
  for (uint32_t by = 0; by < layout.rowCount; ++by, blockRow += static_cast<size_t>(layout.rowBytes)) {
    const uint32_t top = by * 4;
    const uint32_t rows = layout.height - top < 4 ? layout.height - top : 4;
    uint8_t* target = sink.bits + static_cast<ptrdiff_t>(top) * pitch;
    const uint8_t* block = blockRow;
    for (uint32_t bx = 0; bx + 1 < blocksAcross; ++bx, block += blockBytes, target += 4 * kTarget) {
      kDecode(block, tile);
      CopyTile<kTarget>(tile, target, pitch, 4, rows);
    }
    kDecode(block, tile);
    CopyTile<kTarget>(tile, target, pitch, lastColumns, rows);
  }
}

template <int kTarget>
void WriteBlocksOf(const PixelFormatInfo& format, const LevelLayout& level, const uint8_t* pixels,
                   const PixelSink& sink) {
  switch (format.decoder) {
    case PixelDecoder::kBc1:
      return WriteBlocks<kTarget, DecodeBc1Block>(format, level, pixels, sink);
    case PixelDecoder::kBc2:
      return WriteBlocks<kTarget, DecodeBc2Block>(format, level, pixels, sink);
    case PixelDecoder::kBc3:
      return WriteBlocks<kTarget, DecodeBc3Block>(format, level, pixels, sink);
    case PixelDecoder::kBc4Unsigned:
      return WriteBlocks<kTarget, Bc4Unsigned>(format, level, pixels, sink);
    case PixelDecoder::kBc4Signed:
      return WriteBlocks<kTarget, Bc4Signed>(format, level, pixels, sink);
    case PixelDecoder::kBc5Unsigned:
      return WriteBlocks<kTarget, Bc5Unsigned>(format, level, pixels, sink);
    case PixelDecoder::kBc5Signed:
      return WriteBlocks<kTarget, Bc5Signed>(format, level, pixels, sink);
    case PixelDecoder::kBc6hUnsigned:
      return WriteBlocks<kTarget, Bc6hUnsigned>(format, level, pixels, sink);
    case PixelDecoder::kBc6hSigned:
      return WriteBlocks<kTarget, Bc6hSigned>(format, level, pixels, sink);
    case PixelDecoder::kBc7:
      return WriteBlocks<kTarget, DecodeBc7Block>(format, level, pixels, sink);
    default:
      return;  // not a block format
  }
}

}  // namespace

void WriteBlockImage(const PixelFormatInfo& format, const LevelLayout& level, const uint8_t* pixels,
                     const PixelSink& sink) {
  if (sink.layout == PixelLayout::kBgr) {
    WriteBlocksOf<3>(format, level, pixels, sink);
  } else {
    WriteBlocksOf<4>(format, level, pixels, sink);
  }
}

}  // namespace brellin::dds
