#include "dds/impl/dds_tiles.h"

#include <cstddef>
#include <iterator>

#include "dds/impl/bc6h_halves.h"
#include "dds/impl/block_decoders.h"
#include "dds/impl/channel_convert.h"
#include "dds/impl/float_values.h"
#include "base/enum_order.h"
#include "base/invariant.h"
#include "dds/impl/sink_layouts.h"

namespace brellin::dds {

namespace {

using BlockFunction = void (*)(const uint8_t* block, uint8_t* tile);
// BC6H's values before they are reduced to 8 bits: red, green, blue halves a texel.
using HalfBlockFunction = void (*)(const uint8_t* block, uint16_t* halves);

void Bc4Unsigned(const uint8_t* block, uint8_t* tile) { DecodeBc4Block(block, false, tile); }
void Bc4Signed(const uint8_t* block, uint8_t* tile) { DecodeBc4Block(block, true, tile); }
void Bc4GreyUnsigned(const uint8_t* block, uint8_t* tile) { DecodeBc4GreyBlock(block, false, tile); }
void Bc4GreySigned(const uint8_t* block, uint8_t* tile) { DecodeBc4GreyBlock(block, true, tile); }
void Bc5Unsigned(const uint8_t* block, uint8_t* tile) { DecodeBc5Block(block, false, tile); }
void Bc5Signed(const uint8_t* block, uint8_t* tile) { DecodeBc5Block(block, true, tile); }
void Bc6hUnsigned(const uint8_t* block, uint8_t* tile) { DecodeBc6hBlock(block, false, tile); }
void Bc6hSigned(const uint8_t* block, uint8_t* tile) { DecodeBc6hBlock(block, true, tile); }
void Bc6hHalvesUnsigned(const uint8_t* block, uint16_t* halves) { DecodeBc6hBlockHalves(block, false, halves); }
void Bc6hHalvesSigned(const uint8_t* block, uint16_t* halves) { DecodeBc6hBlockHalves(block, true, halves); }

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

// A decoded block: 8-bit texels of blue, green, red, alpha, mapped to the colours shown unless
// the decoder writes them as shown (kAsShown).
template <class L, BlockFunction kDecode, bool kAsShown = false>
struct ByteTile {
  explicit ByteTile(const PixelFormatInfo& format) : sources(SourcesOf(format)) {}
  TileSources sources;
  alignas(16) uint8_t texels[64];
  void Decode(const uint8_t* block) {
    kDecode(block, texels);
    if (!kAsShown && sources.remap) RemapTile(sources, texels);
  }
  void PutRow(uint32_t row, uint8_t* target, uint32_t columns) const {
    L::PutBgraRow(texels + 16 * row, target, columns);
  }
};

// BC6H's red, green, blue halves, for a layout that takes full values.
template <class L, HalfBlockFunction kDecode>
struct HalfTile {
  explicit HalfTile(const PixelFormatInfo&) {}  // BC6H shows its three colours as they are
  uint16_t halves[48];
  void Decode(const uint8_t* block) { kDecode(block, halves); }
  void PutRow(uint32_t row, uint8_t* target, uint32_t columns) const {
    const uint16_t* texel = halves + 12 * row;
    for (uint32_t x = 0; x < columns; ++x, texel += 3, target += L::kBytes) {
      L::PutFloats(target, HalfToFloatBits(texel[0]), HalfToFloatBits(texel[1]), HalfToFloatBits(texel[2]),
                   kOneFloatBits);
    }
  }
};

// Copies columns x rows of the tile to target. Whole tile rows go as four pixels of compile-time
// count, the packer's fastest form.
template <class Tile>
inline void CopyTile(const Tile& tile, uint8_t* target, ptrdiff_t pitch, uint32_t columns, uint32_t rows) {
  if (columns == 4) {
    for (uint32_t r = 0; r < rows; ++r) tile.PutRow(r, target + r * pitch, 4);
    return;
  }
  for (uint32_t r = 0; r < rows; ++r) tile.PutRow(r, target + r * pitch, columns);
}

// The decoder is part of the tile's type so each block is a direct call.
template <class L, class Tile>
void WriteTiles(const PixelFormatInfo& format, const LevelLayout& layout, const uint8_t* pixels,
                const PixelSink& sink) {
  const uint32_t blockBytes = format.unitBytes;
  const uint32_t blocksAcross = (layout.width + 3) / 4;
  const uint32_t lastColumns = layout.width - (blocksAcross - 1) * 4;
  const ptrdiff_t pitch = sink.pitch;
  const uint8_t* blockRow = pixels;
  Tile tile(format);
  for (uint32_t by = 0; by < layout.rowCount; ++by, blockRow += static_cast<size_t>(layout.rowBytes)) {
    const uint32_t top = by * 4;
    const uint32_t rows = layout.height - top < 4 ? layout.height - top : 4;
    uint8_t* target = sink.bits + static_cast<ptrdiff_t>(top) * pitch;
    const uint8_t* block = blockRow;
    for (uint32_t bx = 0; bx + 1 < blocksAcross; ++bx, block += blockBytes, target += 4 * L::kBytes) {
      tile.Decode(block);
      CopyTile(tile, target, pitch, 4, rows);
    }
    tile.Decode(block);
    CopyTile(tile, target, pitch, lastColumns, rows);
  }
}

template <class L, BlockFunction kDecode>
void WriteBlocks(const PixelFormatInfo& format, const LevelLayout& layout, const uint8_t* pixels,
                 const PixelSink& sink) {
  WriteTiles<L, ByteTile<L, kDecode>>(format, layout, pixels, sink);
}

// BC4 shown grey, as the table has it, is decoded grey at once: a remap of every tile would cost as
// much as the decode.
template <class L, BlockFunction kDecode, BlockFunction kDecodeGrey>
void WriteBc4Blocks(const PixelFormatInfo& format, const LevelLayout& layout, const uint8_t* pixels,
                    const PixelSink& sink) {
  const bool grey = format.sources[0] == 0 && format.sources[1] == 0 && format.sources[2] == 0;
  if (grey) return WriteTiles<L, ByteTile<L, kDecodeGrey, true>>(format, layout, pixels, sink);
  WriteBlocks<L, kDecode>(format, layout, pixels, sink);
}

// BC6H gives the layouts that take full values its halves, and the others their 8-bit reduction.
template <class L, BlockFunction kDecode, HalfBlockFunction kDecodeHalves>
void WriteBc6hBlocks(const PixelFormatInfo& format, const LevelLayout& layout, const uint8_t* pixels,
                     const PixelSink& sink) {
  if constexpr (L::kFullValues) {
    WriteTiles<L, HalfTile<L, kDecodeHalves>>(format, layout, pixels, sink);
  } else {
    WriteBlocks<L, kDecode>(format, layout, pixels, sink);
  }
}

using BlockWriter = void (*)(const PixelFormatInfo& format, const LevelLayout& level, const uint8_t* pixels,
                             const PixelSink& sink);

// The writer of each block decoder, kBc1 to kBc7 by PixelDecoder.
template <class L>
constexpr BlockWriter kBlockWriters[] = {
    WriteBlocks<L, DecodeBc1Block>,
    WriteBlocks<L, DecodeBc2Block>,
    WriteBlocks<L, DecodeBc3Block>,
    WriteBc4Blocks<L, Bc4Unsigned, Bc4GreyUnsigned>,
    WriteBc4Blocks<L, Bc4Signed, Bc4GreySigned>,
    WriteBlocks<L, Bc5Unsigned>,
    WriteBlocks<L, Bc5Signed>,
    WriteBc6hBlocks<L, Bc6hUnsigned, Bc6hHalvesUnsigned>,
    WriteBc6hBlocks<L, Bc6hSigned, Bc6hHalvesSigned>,
    WriteBlocks<L, DecodeBc7Block>,
};
static_assert(IsEnumOrder<PixelDecoder>({PixelDecoder::kBc1, PixelDecoder::kBc2, PixelDecoder::kBc3,
                                         PixelDecoder::kBc4Unsigned, PixelDecoder::kBc4Signed,
                                         PixelDecoder::kBc5Unsigned, PixelDecoder::kBc5Signed,
                                         PixelDecoder::kBc6hUnsigned, PixelDecoder::kBc6hSigned, PixelDecoder::kBc7}),
              "kBlockWriters follows PixelDecoder's order");

template <class L>
void WriteBlocksOf(const PixelFormatInfo& format, const LevelLayout& level, const uint8_t* pixels,
                   const PixelSink& sink) {
  const size_t decoder = static_cast<size_t>(format.decoder);
  if (decoder >= std::size(kBlockWriters<L>)) {
    BRELLIN_INVARIANT(!"every block format of the table has its decoder");
    return;
  }
  kBlockWriters<L>[decoder](format, level, pixels, sink);
}

}  // namespace

void WriteBlockImage(const PixelFormatInfo& format, const LevelLayout& level, const uint8_t* pixels,
                     const PixelSink& sink) {
  WithLayout(sink.layout, format.premultiplied,
             [&](auto layout) { WriteBlocksOf<decltype(layout)>(format, level, pixels, sink); });
}

}  // namespace brellin::dds
