#include "dds/dds_tiles.h"

#include <cstddef>

#include "dds/block_decoders.h"
#include "dds/sink_layouts.h"

namespace brellin::dds {

namespace {

using BlockFunction = void (*)(const uint8_t* block, uint8_t* tile);

// These wrappers bind the signed flag, which gives the two-mode decoders the two-argument shape
// that BlockFunction, and so WriteBlocks' template argument, requires.
void Bc4Unsigned(const uint8_t* block, uint8_t* tile) { DecodeBc4Block(block, false, tile); }
void Bc4Signed(const uint8_t* block, uint8_t* tile) { DecodeBc4Block(block, true, tile); }
void Bc5Unsigned(const uint8_t* block, uint8_t* tile) { DecodeBc5Block(block, false, tile); }
void Bc5Signed(const uint8_t* block, uint8_t* tile) { DecodeBc5Block(block, true, tile); }
void Bc6hUnsigned(const uint8_t* block, uint8_t* tile) { DecodeBc6hBlock(block, false, tile); }
void Bc6hSigned(const uint8_t* block, uint8_t* tile) { DecodeBc6hBlock(block, true, tile); }

// Copies columns x rows of the tile (blue, green, red, alpha) to target. Whole tile rows go as
// four pixels of compile-time count, the packer's fastest form.
template <class L>
inline void CopyTile(const uint8_t* tile, uint8_t* target, ptrdiff_t pitch, uint32_t columns, uint32_t rows) {
  if (columns == 4) {
    for (uint32_t r = 0; r < rows; ++r) L::PutBgraRow(tile + 16 * r, target + r * pitch, 4);
    return;
  }
  for (uint32_t r = 0; r < rows; ++r) L::PutBgraRow(tile + 16 * r, target + r * pitch, columns);
}

// The format's sources of red, green, blue when they are not the tile's own (BC4's one channel in
// all three): each tile's texels are rewritten before they are copied.
struct TileSources {
  bool remap = false;
  int8_t offset[3];  // the tile byte of each colour's source, -1 for a constant
  uint8_t constant[3];
};

TileSources SourcesOf(const PixelFormatInfo& format) {
  TileSources t;
  for (int i = 0; i < 3; ++i) {
    const uint8_t source = format.sources[i];
    const bool stored = source < 3;
    t.offset[i] = stored ? static_cast<int8_t>(2 - source) : int8_t{-1};  // the tile is blue, green, red, alpha
    t.constant[i] = source == kSourceFull ? 255 : 0;
    t.remap = t.remap || source != i;
  }
  return t;
}

void RemapTile(const TileSources& t, uint8_t* tile) {
  for (int texel = 0; texel < 16; ++texel, tile += 4) {
    uint8_t colour[3];
    for (int i = 0; i < 3; ++i) colour[i] = t.offset[i] < 0 ? t.constant[i] : tile[t.offset[i]];
    tile[2] = colour[0];
    tile[1] = colour[1];
    tile[0] = colour[2];
  }
}

// The decoder is a template argument so each block is a direct call.
template <class L, BlockFunction kDecode>
void WriteBlocks(const PixelFormatInfo& format, const LevelLayout& layout, const uint8_t* pixels,
                 const PixelSink& sink) {
  const uint32_t blockBytes = format.unitBytes;
  const uint32_t blocksAcross = (layout.width + 3) / 4;
  const uint32_t lastColumns = layout.width - (blocksAcross - 1) * 4;
  const ptrdiff_t pitch = sink.pitch;
  const uint8_t* blockRow = pixels;
  const TileSources sources = SourcesOf(format);
  alignas(16) uint8_t tile[64];
  auto decode = [&](const uint8_t* block) {
    kDecode(block, tile);
    if (sources.remap) RemapTile(sources, tile);
  };
  for (uint32_t by = 0; by < layout.rowCount; ++by, blockRow += static_cast<size_t>(layout.rowBytes)) {
    const uint32_t top = by * 4;
    const uint32_t rows = layout.height - top < 4 ? layout.height - top : 4;
    uint8_t* target = sink.bits + static_cast<ptrdiff_t>(top) * pitch;
    const uint8_t* block = blockRow;
    for (uint32_t bx = 0; bx + 1 < blocksAcross; ++bx, block += blockBytes, target += 4 * L::kBytes) {
      decode(block);
      CopyTile<L>(tile, target, pitch, 4, rows);
    }
    decode(block);
    CopyTile<L>(tile, target, pitch, lastColumns, rows);
  }
}

template <class L>
void WriteBlocksOf(const PixelFormatInfo& format, const LevelLayout& level, const uint8_t* pixels,
                   const PixelSink& sink) {
  switch (format.decoder) {
    case PixelDecoder::kBc1:
      return WriteBlocks<L, DecodeBc1Block>(format, level, pixels, sink);
    case PixelDecoder::kBc2:
      return WriteBlocks<L, DecodeBc2Block>(format, level, pixels, sink);
    case PixelDecoder::kBc3:
      return WriteBlocks<L, DecodeBc3Block>(format, level, pixels, sink);
    case PixelDecoder::kBc4Unsigned:
      return WriteBlocks<L, Bc4Unsigned>(format, level, pixels, sink);
    case PixelDecoder::kBc4Signed:
      return WriteBlocks<L, Bc4Signed>(format, level, pixels, sink);
    case PixelDecoder::kBc5Unsigned:
      return WriteBlocks<L, Bc5Unsigned>(format, level, pixels, sink);
    case PixelDecoder::kBc5Signed:
      return WriteBlocks<L, Bc5Signed>(format, level, pixels, sink);
    case PixelDecoder::kBc6hUnsigned:
      return WriteBlocks<L, Bc6hUnsigned>(format, level, pixels, sink);
    case PixelDecoder::kBc6hSigned:
      return WriteBlocks<L, Bc6hSigned>(format, level, pixels, sink);
    case PixelDecoder::kBc7:
      return WriteBlocks<L, DecodeBc7Block>(format, level, pixels, sink);
    default:
      return;  // not a block format
  }
}

}  // namespace

void WriteBlockImage(const PixelFormatInfo& format, const LevelLayout& level, const uint8_t* pixels,
                     const PixelSink& sink) {
  WithLayout(sink.layout, [&](auto layout) { WriteBlocksOf<decltype(layout)>(format, level, pixels, sink); });
}

}  // namespace brellin::dds
