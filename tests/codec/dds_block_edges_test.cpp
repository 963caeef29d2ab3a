// Block formats at every edge size: each 4x4 block lands where it belongs, and images whose sides
// are not multiples of 4 show exactly the top-left of the same blocks decoded whole.
#include <gtest/gtest.h>

#include "dds/block_decoders.h"
#include "tests/codec/sink_buffer.h"
#include "tests/codec/status_printing.h"

namespace {

using namespace dds_test;
namespace dds = brellin::dds;

struct BlockFormat {
  const char* name;
  uint32_t fourCc;  // legacy header when not 0
  uint32_t dxgi;    // else a DX10 header
  uint32_t blockBytes;
  void (*decode)(const uint8_t* block, uint8_t* tile);
};

// BC4's tile holds red alone; the image shows it grey.
void GreyTile(uint8_t* t) {
  for (int i = 0; i < 16; ++i) t[4 * i] = t[4 * i + 1] = t[4 * i + 2];
}
void Bc4u(const uint8_t* b, uint8_t* t) { dds::DecodeBc4Block(b, false, t), GreyTile(t); }
void Bc4s(const uint8_t* b, uint8_t* t) { dds::DecodeBc4Block(b, true, t), GreyTile(t); }
void Bc5u(const uint8_t* b, uint8_t* t) { dds::DecodeBc5Block(b, false, t); }
void Bc5s(const uint8_t* b, uint8_t* t) { dds::DecodeBc5Block(b, true, t); }
void Bc6u(const uint8_t* b, uint8_t* t) { dds::DecodeBc6hBlock(b, false, t); }
void Bc6s(const uint8_t* b, uint8_t* t) { dds::DecodeBc6hBlock(b, true, t); }

const BlockFormat kBlockFormats[] = {
    {"DXT1", FourCc("DXT1"), 0, 8, dds::DecodeBc1Block},
    {"DXT2", FourCc("DXT2"), 0, 16, dds::DecodeBc2Block},
    {"DXT3", FourCc("DXT3"), 0, 16, dds::DecodeBc2Block},
    {"DXT4", FourCc("DXT4"), 0, 16, dds::DecodeBc3Block},
    {"DXT5", FourCc("DXT5"), 0, 16, dds::DecodeBc3Block},
    {"ATI1", FourCc("ATI1"), 0, 8, Bc4u},
    {"BC4U", FourCc("BC4U"), 0, 8, Bc4u},
    {"BC4S", FourCc("BC4S"), 0, 8, Bc4s},
    {"ATI2", FourCc("ATI2"), 0, 16, Bc5u},
    {"BC5U", FourCc("BC5U"), 0, 16, Bc5u},
    {"BC5S", FourCc("BC5S"), 0, 16, Bc5s},
    {"BC1_TYPELESS", 0, 70, 8, dds::DecodeBc1Block},
    {"BC1_UNORM", 0, 71, 8, dds::DecodeBc1Block},
    {"BC1_UNORM_SRGB", 0, 72, 8, dds::DecodeBc1Block},
    {"BC2_TYPELESS", 0, 73, 16, dds::DecodeBc2Block},
    {"BC2_UNORM", 0, 74, 16, dds::DecodeBc2Block},
    {"BC2_UNORM_SRGB", 0, 75, 16, dds::DecodeBc2Block},
    {"BC3_TYPELESS", 0, 76, 16, dds::DecodeBc3Block},
    {"BC3_UNORM", 0, 77, 16, dds::DecodeBc3Block},
    {"BC3_UNORM_SRGB", 0, 78, 16, dds::DecodeBc3Block},
    {"BC4_TYPELESS", 0, 79, 8, Bc4u},
    {"BC4_UNORM", 0, 80, 8, Bc4u},
    {"BC4_SNORM", 0, 81, 8, Bc4s},
    {"BC5_TYPELESS", 0, 82, 16, Bc5u},
    {"BC5_UNORM", 0, 83, 16, Bc5u},
    {"BC5_SNORM", 0, 84, 16, Bc5s},
    {"BC6H_TYPELESS", 0, 94, 16, Bc6u},
    {"BC6H_UF16", 0, 95, 16, Bc6u},
    {"BC6H_SF16", 0, 96, 16, Bc6s},
    {"BC7_TYPELESS", 0, 97, 16, dds::DecodeBc7Block},
    {"BC7_UNORM", 0, 98, 16, dds::DecodeBc7Block},
    {"BC7_UNORM_SRGB", 0, 99, 16, dds::DecodeBc7Block},
};

constexpr uint32_t kWholeBlocks = 8;  // the 32 x 32 image every size is cut from

Bytes HeaderOf(const BlockFormat& f, uint32_t width, uint32_t height) {
  return f.fourCc != 0 ? LegacyHeader(width, height, FourCcFormat(f.fourCc)) : Dx10Header(width, height, f.dxgi);
}

// 8 x 8 blocks of varied bytes (a fixed linear congruential sequence): every mode of every format
// turns up, reserved ones included.
std::vector<Bytes> MakeBlocks(const BlockFormat& f) {
  std::vector<Bytes> blocks;
  uint32_t state = 0x2545F491u ^ f.blockBytes ^ (f.fourCc + f.dxgi);
  for (uint32_t i = 0; i < kWholeBlocks * kWholeBlocks; ++i) {
    Bytes block;
    for (uint32_t b = 0; b < f.blockBytes; ++b) {
      state = state * 1664525u + 1013904223u;
      block.push_back(uint8_t(state >> 24));
    }
    blocks.push_back(block);
  }
  return blocks;
}

// A file of width x height made of the top-left blocks of the 8 x 8 grid.
Bytes FileOfTopLeft(const BlockFormat& f, const std::vector<Bytes>& blocks, uint32_t width, uint32_t height) {
  Bytes file = HeaderOf(f, width, height);
  for (uint32_t by = 0; by < (height + 3) / 4; ++by) {
    for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx) {
      const Bytes& block = blocks[by * kWholeBlocks + bx];
      file.insert(file.end(), block.begin(), block.end());
    }
  }
  return file;
}

// Blue, green, red of the 32 x 32 image, from the block decoder tile by tile.
Bytes DecodeByTiles(const BlockFormat& f, const std::vector<Bytes>& blocks) {
  const uint32_t side = 4 * kWholeBlocks;
  Bytes bgr(side * side * 3);
  uint8_t tile[64];
  for (uint32_t by = 0; by < kWholeBlocks; ++by) {
    for (uint32_t bx = 0; bx < kWholeBlocks; ++bx) {
      f.decode(blocks[by * kWholeBlocks + bx].data(), tile);
      for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
        for (uint32_t c = 0; c < 3; ++c) bgr[(y * side + x) * 3 + c] = tile[i * 4 + c];
      }
    }
  }
  return bgr;
}

Bytes TopLeft(const Bytes& bgr, uint32_t side, uint32_t width, uint32_t height) {
  Bytes cut;
  for (uint32_t y = 0; y < height; ++y) cut.insert(cut.end(), &bgr[y * side * 3], &bgr[y * side * 3] + width * 3);
  return cut;
}

TEST(DdsBlockEdges, EveryBlockLandsInPlaceAndEdgeSizesClipTheSameBlocks) {
  const uint32_t side = 4 * kWholeBlocks;
  const uint32_t sizes[][2] = {{1, 1}, {2, 2}, {3, 5}, {13, 7}, {29, 29}, {4, 32}, {32, 3}};
  for (const BlockFormat& f : kBlockFormats) {
    SCOPED_TRACE(f.name);
    const std::vector<Bytes> blocks = MakeBlocks(f);
    const Bytes whole = DecodeByTiles(f, blocks);
    for (dds::PixelLayout layout : kBgrLayouts) {
      SCOPED_TRACE(int(layout));
      Bytes bgr;
      ASSERT_EQ(DecodeBgr(FileOfTopLeft(f, blocks, side, side), layout, &bgr).code, dds::StatusCode::kOk);
      EXPECT_EQ(bgr, whole);
      for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        ASSERT_EQ(DecodeBgr(FileOfTopLeft(f, blocks, size[0], size[1]), layout, &bgr).code, dds::StatusCode::kOk);
        EXPECT_EQ(bgr, TopLeft(whole, side, size[0], size[1]));
      }
    }
  }
}

TEST(DdsBlockEdges, ClippedEdgesWriteNothingOutsideTheImage) {
  // 13 x 7 into a sink whose rows have padding: the bytes past each row's last pixel stay.
  const BlockFormat& f = kBlockFormats[4];  // DXT5
  const std::vector<Bytes> blocks = MakeBlocks(f);
  const Bytes file = FileOfTopLeft(f, blocks, 13, 7);
  for (dds::PixelLayout layout : kBgrLayouts) {
    SCOPED_TRACE(int(layout));
    SinkBuffer buffer(13, 7, layout, 1, 0x5C);  // 39 or 52 bytes a row, and one more
    ASSERT_EQ(dds::Decode(file.data(), file.size(), dds::Subresource{}, buffer.sink(), TestBands()).code, dds::StatusCode::kOk);
    for (size_t y = 0; y < 7; ++y)
      EXPECT_EQ(buffer.bytes()[y * buffer.pitch() + buffer.pitch() - 1], 0x5C) << "row " << y;
  }
}

}  // namespace
