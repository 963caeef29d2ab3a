// Block decoders of the DDS loader: hand-made blocks whose pixels follow from the format
// definitions, and golden tables decoded by outside decoders (see each table's first lines
// and tests/tools/make_block_fixtures.py).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dds/impl/bc6h_halves.h"
#include "dds/impl/block_decoders.h"
#include "dds/impl/channel_convert.h"
#include "base/cpu_features.h"
#include "dds/impl/half_bytes.h"

namespace brellin {
namespace dds {
namespace {

// ---- helpers ---------------------------------------------------------------------------------

struct Bgra {
  int b, g, r, a;
};

Bgra PixelAt(const uint8_t* tile, int texel) {
  const uint8_t* p = tile + 4 * texel;
  return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult PixelIs(const uint8_t* tile, int texel, Bgra want) {
  const Bgra got = PixelAt(tile, texel);
  if (got.b == want.b && got.g == want.g && got.r == want.r && got.a == want.a) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "texel " << texel << ": BGRA " << got.b << "," << got.g << "," << got.r << ","
                                       << got.a << ", want " << want.b << "," << want.g << "," << want.r << ","
                                       << want.a;
}

// Builds a 128-bit block field by field, least significant bit first.
class BlockWriter {
 public:
  BlockWriter& Put(uint32_t value, unsigned count) {
    for (unsigned i = 0; i < count; ++i, ++pos_) {
      if (value >> i & 1) bytes_[pos_ / 8] |= uint8_t(1u << (pos_ % 8));
    }
    return *this;
  }
  const uint8_t* Bytes() {
    EXPECT_EQ(pos_, 128u) << "block fields do not add up to 128 bits";
    return bytes_;
  }

 private:
  uint8_t bytes_[16] = {};
  unsigned pos_ = 0;
};

// One line of a golden table: hex fields separated by spaces.
using GoldenRecord = std::vector<std::vector<uint8_t>>;

std::vector<GoldenRecord> ParseGolden(const char* text) {
  std::vector<GoldenRecord> records;
  const std::string all(text);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    const std::string line = all.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    GoldenRecord record(1);
    for (size_t i = 0; i < line.size();) {
      if (line[i] == ' ') {
        record.emplace_back();
        ++i;
        continue;
      }
      record.back().push_back(uint8_t(std::strtoul(line.substr(i, 2).c_str(), nullptr, 16)));
      i += 2;
    }
    records.push_back(record);
  }
  return records;
}

const char kBc1Golden[] =
#include "tests/fixtures/blocks/bc1.inc"
    ;
const char kBc2Golden[] =
#include "tests/fixtures/blocks/bc2.inc"
    ;
const char kBc3Golden[] =
#include "tests/fixtures/blocks/bc3.inc"
    ;
const char kBc4Golden[] =
#include "tests/fixtures/blocks/bc4.inc"
    ;
const char kBc5Golden[] =
#include "tests/fixtures/blocks/bc5.inc"
    ;
const char kBc4SignedGolden[] =
#include "tests/fixtures/blocks/bc4s.inc"
    ;
const char kBc5SignedGolden[] =
#include "tests/fixtures/blocks/bc5s.inc"
    ;
const char kBc6hGolden[] =
#include "tests/fixtures/blocks/bc6h.inc"
    ;
const char kBc6hSignedGolden[] =
#include "tests/fixtures/blocks/bc6hs.inc"
    ;
const char kBc7Golden[] =
#include "tests/fixtures/blocks/bc7.inc"
    ;

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Every block test runs on the vector code the processor supports and on the scalar code, which
// processors without it take; both must give the same bits.
class BlockDecoderPath : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { ForceScalarBlockDecodersForTesting(GetParam()); }
  void TearDown() override { ForceScalarBlockDecodersForTesting(false); }
};

std::string PathName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Scalar" : "Vector"; }

#define BRELLIN_BLOCK_SUITE(name)          \
  class name : public BlockDecoderPath {}; \
  INSTANTIATE_TEST_SUITE_P(BothPaths, name, ::testing::Bool(), PathName)

BRELLIN_BLOCK_SUITE(Bc1Block);
BRELLIN_BLOCK_SUITE(Bc2Block);
BRELLIN_BLOCK_SUITE(Bc3Block);
BRELLIN_BLOCK_SUITE(Bc1To3Block);
BRELLIN_BLOCK_SUITE(Bc4Block);
BRELLIN_BLOCK_SUITE(Bc5Block);
BRELLIN_BLOCK_SUITE(Bc4Bc5Block);
BRELLIN_BLOCK_SUITE(Bc7Block);
BRELLIN_BLOCK_SUITE(Bc6hBlock);

// ---- BC1, BC2, BC3 ---------------------------------------------------------------------------

TEST_P(Bc1Block, FourColourModeInterpolatesThirdsWithTruncation) {
  // c0 = pure red 0xF800 > c1 = pure blue 0x001F; texel i uses index i % 4.
  const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
  uint8_t tile[64];
  DecodeBc1Block(block, tile);
  const Bgra expected[4] = {{0, 0, 255, 255}, {255, 0, 0, 255}, {85, 0, 170, 255}, {170, 0, 85, 255}};
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(PixelIs(tile, i, expected[i % 4]));
}

TEST_P(Bc1Block, ThreeColourModeHasMidpointAndTransparentBlack) {
  const uint8_t ascending[8] = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};  // c0 < c1
  const uint8_t equal[8] = {0x10, 0x84, 0x10, 0x84, 0xE4, 0xE4, 0xE4, 0xE4};      // c0 == c1
  uint8_t tile[64];
  DecodeBc1Block(ascending, tile);
  EXPECT_TRUE(PixelIs(tile, 0, {255, 0, 0, 255}));
  EXPECT_TRUE(PixelIs(tile, 1, {0, 0, 255, 255}));
  EXPECT_TRUE(PixelIs(tile, 2, {127, 0, 127, 255}));
  EXPECT_TRUE(PixelIs(tile, 3, {0, 0, 0, 0}));
  // 0x8410 is 5:6:5 (16, 32, 16): bit replication gives 132, 130, 132 (not v * 255 / 31).
  DecodeBc1Block(equal, tile);
  EXPECT_TRUE(PixelIs(tile, 0, {132, 130, 132, 255}));
  EXPECT_TRUE(PixelIs(tile, 2, {132, 130, 132, 255}));
  EXPECT_TRUE(PixelIs(tile, 3, {0, 0, 0, 0}));
}

TEST_P(Bc1Block, InterpolationTruncatesRatherThanRounds) {
  // c0 = (1, 2, 1) -> (8, 8, 8), c1 = black: 16 / 3 = 5.33 and 8 / 3 = 2.67 give 5 and 2.
  const uint8_t block[8] = {0x41, 0x08, 0x00, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
  uint8_t tile[64];
  DecodeBc1Block(block, tile);
  EXPECT_TRUE(PixelIs(tile, 2, {5, 5, 5, 255}));
  EXPECT_TRUE(PixelIs(tile, 3, {2, 2, 2, 255}));
}

TEST_P(Bc2Block, FourBitAlphaIsReplicatedAndColourIgnoresThreeColourMode) {
  // Texel i has alpha nibble i; the colour half has c0 < c1, which BC2 decodes in 4-colour mode.
  const uint8_t block[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                             0x1F, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF};
  uint8_t tile[64];
  DecodeBc2Block(block, tile);
  for (int i = 0; i < 16; ++i) {
    // Index 3: (c0 + 2 * c1) / 3 = red 170, blue 85, never transparent black.
    EXPECT_TRUE(PixelIs(tile, i, {85, 0, 170, 17 * i}));
  }
}

TEST_P(Bc3Block, AllEightAlphaIndicesInBothModes) {
  struct Case {
    uint8_t a0, a1;
    int expected[8];
  };
  // 8 values: ((7 - i) * a0 + i * a1) / 7, truncated (148.57 -> 148, 97.14 -> 97).
  // 6 values: ((5 - i) * a0 + i * a1) / 5, then 0 and 255.
  const Case cases[] = {
      {200, 20, {200, 20, 174, 148, 122, 97, 71, 45}},
      {20, 200, {20, 200, 56, 92, 128, 164, 0, 255}},
      {90, 90, {90, 90, 90, 90, 90, 90, 0, 255}},
  };
  for (const Case& c : cases) {
    // Texel i uses index i % 8: the indices 0..7 packed three bits each, twice.
    const uint8_t block[16] = {c.a0, c.a1, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA,
                               0x00, 0xF8, 0x00, 0xF8, 0x00, 0x00, 0x00, 0x00};
    uint8_t tile[64];
    DecodeBc3Block(block, tile);
    for (int i = 0; i < 16; ++i) {
      EXPECT_TRUE(PixelIs(tile, i, {0, 0, 255, c.expected[i % 8]})) << int(c.a0) << "/" << int(c.a1);
    }
  }
}

// Every endpoint pair of the interpolated alpha block, in BC3's alpha and BC4's red: the
// truncated fractions of the comment above, for all eight indices.
TEST_P(Bc3Block, EveryAlphaEndpointPairGivesTruncatedFractions) {
  for (int a0 = 0; a0 < 256; ++a0) {
    for (int a1 = 0; a1 < 256; ++a1) {
      int expected[8] = {a0, a1};
      for (int i = 1; i <= 6; ++i) {
        expected[i + 1] = a0 > a1 ? ((7 - i) * a0 + i * a1) / 7 : i <= 4 ? ((5 - i) * a0 + i * a1) / 5 : 255 * (i - 5);
      }
      // Texels 0-7 use indices 0..7, texels 8-15 use 7..0.
      const uint8_t alpha[8] = {uint8_t(a0), uint8_t(a1), 0x88, 0xC6, 0xFA, 0x77, 0x39, 0x05};
      uint8_t bc3[16] = {}, bc3Tile[64], bc4Tile[64];
      std::memcpy(bc3, alpha, 8);
      DecodeBc3Block(bc3, bc3Tile);
      DecodeBc4Block(alpha, false, bc4Tile);
      for (int t = 0; t < 16; ++t) {
        const int want = expected[t < 8 ? t : 15 - t];
        ASSERT_EQ(bc3Tile[4 * t + 3], want) << "BC3 " << a0 << "/" << a1 << " texel " << t;
        ASSERT_EQ(bc4Tile[4 * t + 2], want) << "BC4 " << a0 << "/" << a1 << " texel " << t;
      }
    }
  }
}

// Pillow 9.4 and ImageMagick 6.9 agree bit for bit on these tables (checked when they were made);
// the project's measurements found wine's d3dx9_39 and nvdecompress identical to both.
TEST_P(Bc1To3Block, MatchPillowAndImageMagickOnRandomBlocks) {
  struct Table {
    const char* name;
    const char* text;
    void (*decode)(const uint8_t*, uint8_t*);
  };
  const Table tables[] = {
      {"BC1", kBc1Golden, DecodeBc1Block}, {"BC2", kBc2Golden, DecodeBc2Block}, {"BC3", kBc3Golden, DecodeBc3Block}};
  for (const Table& table : tables) {
    const std::vector<GoldenRecord> records = ParseGolden(table.text);
    ASSERT_EQ(records.size(), 256u) << table.name;
    for (const GoldenRecord& record : records) {
      std::vector<uint8_t> tile(64);
      table.decode(record[0].data(), tile.data());
      EXPECT_EQ(Hex(tile), Hex(record[1])) << table.name << " block " << Hex(record[0]);
    }
  }
}

// ---- BC4, BC5 --------------------------------------------------------------------------------

TEST_P(Bc4Block, UnsignedRedOnlyLikeBc3Alpha) {
  const uint8_t block[8] = {200, 20, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};
  const int expected[8] = {200, 20, 174, 148, 122, 97, 71, 45};
  uint8_t tile[64];
  DecodeBc4Block(block, false, tile);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(PixelIs(tile, i, {0, 0, expected[i % 8], 255}));
}

TEST_P(Bc4Block, SignedValuesMapMinusOneToZeroAndOneTo255) {
  struct Case {
    uint8_t r0, r1;
    int expected[8];
    const char* why;
  };
  const Case cases[] = {
      // Exact fractions, then round((v + 127) * 255 / 254): index 2 is 635 / 7 = 90.71 -> 219
      // (a whole-step truncation to 90 would give 218).
      {0x7F, 0x81, {255, 0, 219, 182, 146, 109, 73, 36}, "127, -127: 8 values"},
      // -128 counts as -127: index 2 is (4 * -127 + 127) / 5 = -76.2 -> 51 (50 unclamped).
      {0x80, 0x7F, {0, 255, 51, 102, 153, 204, 0, 255}, "-128, 127: 6 values"},
      // The layout is chosen on the stored bytes: -127 > -128 selects 8 values, all -1.
      {0x81, 0x80, {0, 0, 0, 0, 0, 0, 0, 0}, "-127, -128: 8 values"},
      // 0 is the midpoint 127.5, rounded up.
      {0x00, 0x00, {128, 128, 128, 128, 128, 128, 0, 255}, "0, 0: 6 values"},
  };
  for (const Case& c : cases) {
    const uint8_t block[8] = {c.r0, c.r1, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};
    uint8_t tile[64];
    DecodeBc4Block(block, true, tile);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(PixelIs(tile, i, {0, 0, c.expected[i % 8], 255})) << c.why;
  }
}

TEST_P(Bc5Block, RedFromFirstHalfGreenFromSecondBlueZero) {
  const uint8_t block[16] = {200,  20,   0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA,
                             0x80, 0x7F, 0x88, 0xC6, 0xFA, 0x88, 0xC6, 0xFA};
  uint8_t tile[64];
  DecodeBc5Block(block, false, tile);
  // Green 128 > 127: 8 values, index 2 is (6 * 128 + 127) / 7 = 127.86 -> 127.
  EXPECT_TRUE(PixelIs(tile, 0, {0, 128, 200, 255}));
  EXPECT_TRUE(PixelIs(tile, 2, {0, 127, 174, 255}));
  DecodeBc5Block(block, true, tile);
  // Red is -56, 20 (6 values): -56 -> 71.28 -> 71; index 2 is -40.8 -> 86.54 -> 87.
  // Green is the -128, 127 case above.
  EXPECT_TRUE(PixelIs(tile, 0, {0, 0, 71, 255}));
  EXPECT_TRUE(PixelIs(tile, 2, {0, 51, 87, 255}));
}

// Unsigned: Pillow 9.4 and Mesa 22.3 (softpipe) agree bit for bit on these tables.
TEST_P(Bc4Bc5Block, UnsignedMatchPillowAndMesaOnRandomBlocks) {
  for (const GoldenRecord& record : ParseGolden(kBc4Golden)) {
    uint8_t tile[64];
    DecodeBc4Block(record[0].data(), false, tile);
    for (int i = 0; i < 16; ++i)
      ASSERT_TRUE(PixelIs(tile, i, {0, 0, record[1][i], 255})) << "BC4 block " << Hex(record[0]);
  }
  for (const GoldenRecord& record : ParseGolden(kBc5Golden)) {
    uint8_t tile[64];
    DecodeBc5Block(record[0].data(), false, tile);
    for (int i = 0; i < 16; ++i) {
      ASSERT_TRUE(PixelIs(tile, i, {0, record[1][2 * i + 1], record[1][2 * i], 255})) << "BC5 block " << Hex(record[0]);
    }
  }
}

// BC4 shown grey is decoded grey at once: the red decode's value in all three colours, on the
// SIMD and the scalar path, signed and unsigned.
TEST_P(Bc4Bc5Block, GreyDecodeIsTheRedDecodeInAllThreeColours) {
  for (const char* golden : {kBc4Golden, kBc4SignedGolden}) {
    for (const GoldenRecord& record : ParseGolden(golden)) {
      for (bool isSigned : {false, true}) {
        uint8_t red[64], grey[64];
        DecodeBc4Block(record[0].data(), isSigned, red);
        DecodeBc4GreyBlock(record[0].data(), isSigned, grey);
        for (int i = 0; i < 16; ++i) {
          const uint8_t v = red[4 * i + 2];
          ASSERT_TRUE(PixelIs(grey, i, {v, v, v, 255})) << "block " << Hex(record[0]) << (isSigned ? " signed" : "");
        }
      }
    }
  }
}

// Signed: Mesa 22.3 truncates interpolated values toward zero to whole SNORM steps where we keep
// the exact fraction, so only the texels the table flags (stored endpoints, -1 and +1) must match
// exactly; the others may differ by one. Mesa does not clamp -128: the table has no -128 endpoints.
TEST_P(Bc4Bc5Block, SignedMatchMesaOnRandomBlocks) {
  auto check = [](int got, int want, bool exact, const std::vector<uint8_t>& block) {
    if (exact) {
      EXPECT_EQ(got, want) << "block " << Hex(block);
    } else {
      EXPECT_LE(std::abs(got - want), 1) << "block " << Hex(block);
    }
  };
  int inexact = 0;
  for (const GoldenRecord& record : ParseGolden(kBc4SignedGolden)) {
    uint8_t tile[64];
    DecodeBc4Block(record[0].data(), true, tile);
    for (int i = 0; i < 16; ++i) {
      check(tile[4 * i + 2], record[1][i], record[2][i] != 0, record[0]);
      inexact += record[2][i] == 0;
    }
  }
  for (const GoldenRecord& record : ParseGolden(kBc5SignedGolden)) {
    uint8_t tile[64];
    DecodeBc5Block(record[0].data(), true, tile);
    for (int i = 0; i < 16; ++i) {
      check(tile[4 * i + 2], record[1][2 * i], record[2][2 * i] != 0, record[0]);
      check(tile[4 * i + 1], record[1][2 * i + 1], record[2][2 * i + 1] != 0, record[0]);
      EXPECT_EQ(tile[4 * i], 0);
      EXPECT_EQ(tile[4 * i + 3], 255);
    }
  }
  EXPECT_GT(inexact, 0) << "the table should exercise interpolated texels";
}

// ---- BC7 -------------------------------------------------------------------------------------

TEST_P(Bc7Block, ReservedModeByteGivesTransparentBlack) {
  uint8_t block[16];
  for (int i = 0; i < 16; ++i) block[i] = uint8_t(0x5A + 31 * i);
  block[0] = 0;
  uint8_t tile[64];
  std::memset(tile, 0xCC, sizeof tile);
  DecodeBc7Block(block, tile);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(PixelIs(tile, i, {0, 0, 0, 0}));
}

// Index fields written texel by texel: `bits` each, one less at the anchor texels.
void PutIndices(BlockWriter& w, const int (&indices)[16], unsigned bits, std::initializer_list<int> anchors) {
  for (int i = 0; i < 16; ++i) {
    bool anchor = false;
    for (int a : anchors) anchor |= a == i;
    w.Put(uint32_t(indices[i]), anchor ? bits - 1 : bits);
  }
}

TEST_P(Bc7Block, Mode0ThreeSubsetsWithEndpointPBits) {
  // Partition 0: subsets 0,0,1,1 / 0,0,1,1 / 0,2,2,1 / 2,2,2,2; anchors 0, 3 and 15.
  // 4-bit colours plus a p-bit make 5 bits, widened by replication.
  BlockWriter w;
  w.Put(1, 1).Put(0, 4);
  const uint32_t red[6] = {15, 0, 0, 0, 8, 8}, green[6] = {0, 0, 15, 0, 8, 8};
  const uint32_t blue[6] = {0, 0, 0, 15, 8, 8}, pbit[6] = {1, 0, 0, 1, 0, 1};
  for (uint32_t v : red) w.Put(v, 4);
  for (uint32_t v : green) w.Put(v, 4);
  for (uint32_t v : blue) w.Put(v, 4);
  for (uint32_t v : pbit) w.Put(v, 1);
  const int indices[16] = {0, 5, 7, 3, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0};
  PutIndices(w, indices, 3, {0, 3, 15});
  uint8_t tile[64];
  DecodeBc7Block(w.Bytes(), tile);
  // Endpoints: subset 0 (255, 8, 8) - (0, 0, 0); subset 1 (0, 247, 0) - (8, 8, 255);
  // subset 2 (132, 132, 132) - (140, 140, 140).
  EXPECT_TRUE(PixelIs(tile, 0, {8, 8, 255, 255}));
  EXPECT_TRUE(PixelIs(tile, 1, {2, 2, 72, 255}));       // w 46: (18 * 255 + 32) >> 6 = 72
  EXPECT_TRUE(PixelIs(tile, 2, {255, 8, 8, 255}));      // index 7: second endpoint
  EXPECT_TRUE(PixelIs(tile, 3, {108, 146, 3, 255}));    // anchor, w 27
  EXPECT_TRUE(PixelIs(tile, 9, {137, 137, 137, 255}));  // w 37: (27 * 132 + 37 * 140 + 32) >> 6
  EXPECT_TRUE(PixelIs(tile, 15, {132, 132, 132, 255}));
}

TEST_P(Bc7Block, Mode1TwoSubsetsWithSharedPBits) {
  // Partition 13: texels 0-7 in subset 0, 8-15 in subset 1 (anchor 15). 6-bit colours, one
  // p-bit per subset.
  BlockWriter w;
  w.Put(2, 2).Put(13, 6);
  const uint32_t red[4] = {63, 0, 32, 0}, green[4] = {0, 63, 32, 0}, blue[4] = {0, 0, 32, 0};
  for (uint32_t v : red) w.Put(v, 6);
  for (uint32_t v : green) w.Put(v, 6);
  for (uint32_t v : blue) w.Put(v, 6);
  w.Put(1, 1).Put(0, 1);
  const int indices[16] = {3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 3};
  PutIndices(w, indices, 3, {0, 15});
  uint8_t tile[64];
  DecodeBc7Block(w.Bytes(), tile);
  // Subset 0: (255, 2, 2) - (2, 255, 2); subset 1: (129, 129, 129) - (0, 0, 0).
  EXPECT_TRUE(PixelIs(tile, 0, {2, 109, 148, 255}));
  EXPECT_TRUE(PixelIs(tile, 1, {2, 2, 255, 255}));
  EXPECT_TRUE(PixelIs(tile, 8, {111, 111, 111, 255}));
  EXPECT_TRUE(PixelIs(tile, 15, {75, 75, 75, 255}));
}

TEST_P(Bc7Block, Mode2AnchorsOutOfOrder) {
  // Partition 2 lists anchor 15 for subset 1 before anchor 8 for subset 2: the narrow index
  // fields must still be found in texel order.
  BlockWriter w;
  w.Put(4, 3).Put(2, 6);
  const uint32_t red[6] = {31, 0, 0, 0, 0, 0}, green[6] = {0, 0, 31, 0, 0, 0};
  const uint32_t blue[6] = {0, 0, 0, 0, 31, 0};
  for (uint32_t v : red) w.Put(v, 5);
  for (uint32_t v : green) w.Put(v, 5);
  for (uint32_t v : blue) w.Put(v, 5);
  const int indices[16] = {1, 0, 0, 0, 2, 0, 0, 3, 1, 0, 0, 0, 0, 0, 0, 1};
  PutIndices(w, indices, 2, {0, 8, 15});
  uint8_t tile[64];
  DecodeBc7Block(w.Bytes(), tile);
  EXPECT_TRUE(PixelIs(tile, 0, {0, 0, 171, 255}));  // w 21: (43 * 255 + 32) >> 6
  EXPECT_TRUE(PixelIs(tile, 4, {84, 0, 0, 255}));   // subset 2, w 43
  EXPECT_TRUE(PixelIs(tile, 7, {0, 0, 0, 255}));    // subset 1, second endpoint
  EXPECT_TRUE(PixelIs(tile, 8, {171, 0, 0, 255}));  // subset 2 anchor
  EXPECT_TRUE(PixelIs(tile, 10, {0, 255, 0, 255}));
  EXPECT_TRUE(PixelIs(tile, 15, {0, 171, 0, 255}));  // subset 1 anchor
}

TEST_P(Bc7Block, Mode3Partition35AnchorIsTexel8) {
  // Texels 2 and 8 are both in subset 1 of partition 35; the anchor (one bit less) is texel 8.
  BlockWriter w;
  w.Put(8, 4).Put(35, 6);
  const uint32_t red[4] = {0, 127, 127, 0}, green[4] = {0, 127, 0, 0}, blue[4] = {0, 127, 0, 0};
  for (uint32_t v : red) w.Put(v, 7);
  for (uint32_t v : green) w.Put(v, 7);
  for (uint32_t v : blue) w.Put(v, 7);
  for (uint32_t p : {0, 1, 1, 0}) w.Put(p, 1);
  const int indices[16] = {1, 0, 2, 0, 0, 0, 0, 0, 1, 3, 0, 0, 0, 0, 0, 0};
  PutIndices(w, indices, 2, {0, 8});
  uint8_t tile[64];
  DecodeBc7Block(w.Bytes(), tile);
  // Subset 0: (0, 0, 0) - (255, 255, 255); subset 1: (255, 1, 1) - (0, 0, 0).
  EXPECT_TRUE(PixelIs(tile, 0, {84, 84, 84, 255}));
  EXPECT_TRUE(PixelIs(tile, 2, {0, 0, 84, 255}));
  EXPECT_TRUE(PixelIs(tile, 8, {1, 1, 171, 255}));
  EXPECT_TRUE(PixelIs(tile, 9, {0, 0, 0, 255}));
}

TEST_P(Bc7Block, Mode4RotationAndIndexSelection) {
  // Rotation 1 swaps red and alpha; index selection 1 makes the 3-bit indices drive colour and
  // the 2-bit indices alpha.
  BlockWriter w;
  w.Put(16, 5).Put(1, 2).Put(1, 1);
  w.Put(31, 5).Put(0, 5).Put(0, 5).Put(31, 5).Put(0, 5).Put(0, 5);  // red, green, blue
  w.Put(63, 6).Put(0, 6);                                           // alpha
  const int twoBit[16] = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const int threeBit[16] = {3, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  PutIndices(w, twoBit, 2, {0});
  PutIndices(w, threeBit, 3, {0});
  uint8_t tile[64];
  DecodeBc7Block(w.Bytes(), tile);
  // Texel 0: colour w 27 -> (147, 108, 0), alpha w 0 -> 255; swapped: red 255, alpha 147.
  EXPECT_TRUE(PixelIs(tile, 0, {0, 108, 255, 147}));
  // Texel 1: colour w 46 -> (72, 183, 0), alpha w 21 -> 171; swapped: red 171, alpha 72.
  EXPECT_TRUE(PixelIs(tile, 1, {0, 183, 171, 72}));
  EXPECT_TRUE(PixelIs(tile, 2, {0, 0, 255, 255}));  // (255, 0, 0, 255): the swap changes nothing
}

TEST_P(Bc7Block, Mode5SeparateAlphaIndicesAndBlueRotation) {
  BlockWriter w;
  w.Put(32, 6).Put(3, 2);
  w.Put(127, 7).Put(0, 7).Put(64, 7).Put(64, 7).Put(0, 7).Put(127, 7);  // red, green, blue
  w.Put(200, 8).Put(100, 8);                                            // alpha
  const int colour[16] = {0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const int alpha[16] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  PutIndices(w, colour, 2, {0});
  PutIndices(w, alpha, 2, {0});
  uint8_t tile[64];
  DecodeBc7Block(w.Bytes(), tile);
  // Endpoints (255, 129, 0, 200) - (0, 129, 255, 100). Texel 5: colour w 43 -> (84, 129, 171),
  // alpha w 21 -> 167; rotation 3 swaps blue and alpha.
  EXPECT_TRUE(PixelIs(tile, 0, {200, 129, 255, 0}));
  EXPECT_TRUE(PixelIs(tile, 5, {167, 129, 84, 171}));
}

TEST_P(Bc7Block, Mode6SevenBitEndpointsWithPBitsAndFourBitIndices) {
  BlockWriter w;
  w.Put(64, 7);
  w.Put(10, 7).Put(100, 7).Put(20, 7).Put(0, 7).Put(30, 7).Put(127, 7).Put(127, 7).Put(0, 7);
  w.Put(1, 1).Put(0, 1);
  const int indices[16] = {0, 15, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  PutIndices(w, indices, 4, {0});
  uint8_t tile[64];
  DecodeBc7Block(w.Bytes(), tile);
  // Endpoints (21, 41, 61, 255) - (200, 0, 254, 0).
  EXPECT_TRUE(PixelIs(tile, 0, {61, 41, 21, 255}));
  EXPECT_TRUE(PixelIs(tile, 1, {254, 0, 200, 0}));
  EXPECT_TRUE(PixelIs(tile, 2, {151, 22, 105, 135}));  // w 30: (34 * 61 + 30 * 254 + 32) >> 6
  EXPECT_TRUE(PixelIs(tile, 15, {73, 38, 32, 239}));   // w 4
}

TEST_P(Bc7Block, Mode7TwoSubsetsWithAlpha) {
  // Partition 0: columns 0-1 in subset 0, 2-3 in subset 1 (anchor 15).
  BlockWriter w;
  w.Put(128, 8).Put(0, 6);
  const uint32_t red[4] = {31, 0, 16, 0}, green[4] = {31, 0, 8, 0};
  const uint32_t blue[4] = {31, 0, 4, 0}, alpha[4] = {31, 0, 2, 31};
  for (const uint32_t* channel : {red, green, blue, alpha})
    for (int e = 0; e < 4; ++e) w.Put(channel[e], 5);
  for (uint32_t p : {1, 0, 0, 1}) w.Put(p, 1);
  const int indices[16] = {1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  PutIndices(w, indices, 2, {0, 15});
  uint8_t tile[64];
  DecodeBc7Block(w.Bytes(), tile);
  // Subset 0: white opaque - transparent black; subset 1: (130, 65, 32, 16) - (4, 4, 4, 255).
  EXPECT_TRUE(PixelIs(tile, 0, {171, 171, 171, 171}));
  EXPECT_TRUE(PixelIs(tile, 2, {13, 24, 45, 177}));
  EXPECT_TRUE(PixelIs(tile, 3, {32, 65, 130, 16}));
  EXPECT_TRUE(PixelIs(tile, 15, {23, 45, 89, 94}));
}

// Pillow 9.4 and Mesa 22.3 agree bit for bit on this table: 32 or more blocks of every mode, every
// partition of every partitioned mode.
TEST_P(Bc7Block, MatchesPillowAndMesaOnRandomBlocksOfEveryMode) {
  const std::vector<GoldenRecord> records = ParseGolden(kBc7Golden);
  ASSERT_EQ(records.size(), 384u);
  int perMode[8] = {};
  for (const GoldenRecord& record : records) {
    std::vector<uint8_t> tile(64);
    DecodeBc7Block(record[0].data(), tile.data());
    EXPECT_EQ(Hex(tile), Hex(record[1])) << "block " << Hex(record[0]);
    for (int m = 0; m < 8; ++m) {
      if (record[0][0] & (1 << m)) {
        ++perMode[m];
        break;
      }
    }
  }
  for (int m = 0; m < 8; ++m) EXPECT_GE(perMode[m], 32) << "mode " << m;
}

// ---- BC6H ------------------------------------------------------------------------------------

// The one half-to-8-bit table (the row loader's half floats and BC6H's palettes) and the
// conversion it is built from, against the definition: clamp to 0..1, round(v * 255).
TEST(HalfBytes, AllHalvesMatchDoubleArithmetic) {
  for (uint32_t h = 0; h < 0x10000; ++h) {
    const int exponent = int(h >> 10 & 31), mantissa = int(h & 0x3FF);
    double v = exponent == 0 ? std::ldexp(mantissa, -24) : std::ldexp(1024 + mantissa, exponent - 25);
    int want;
    if (exponent == 31 && mantissa != 0) {
      want = 0;  // NaN
    } else if (h & 0x8000) {
      want = 0;
    } else if (exponent == 31 || v >= 1.0) {
      want = 255;
    } else {
      want = int(std::floor(v * 255.0 + 0.5));  // exact in double: 11 by 8 significant bits
    }
    ASSERT_EQ(HalfTableToByte(h), want) << std::hex << h;
    ASSERT_EQ(HalfToByte(h), want) << std::hex << h;
  }
  EXPECT_EQ(HalfTableToByte(0x3800), 128);  // 0.5 -> 127.5, rounded up
}

// Mode 3 (one region, endpoints stored directly, 10 bits) and mode 15 (16-bit base with 4-bit
// deltas, some of its bits stored reversed): values worked out by hand from the format's
// unquantize / interpolate / finish_unquantize steps.
TEST_P(Bc6hBlock, UntransformedTenBitUnsignedMode) {
  BlockWriter w;
  w.Put(3, 5).Put(256, 10).Put(0, 10).Put(1023, 10).Put(480, 10).Put(1023, 10).Put(0, 10);
  const int indices[16] = {0, 15, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  PutIndices(w, indices, 4, {0});
  const uint8_t* block = w.Bytes();
  uint16_t halves[48];
  DecodeBc6hBlockHalves(block, false, halves);
  // 256 -> 16416 -> 0x1F0F; 480 -> 30752 -> 0x3A2F; 1023 (all ones) -> 0xFFFF -> 0x7BFF.
  const uint16_t expected[3][3] = {
      {0x1F0F, 0x0000, 0x7BFF}, {0x3A2F, 0x7BFF, 0x0000}, {0x2D78, 0x41DF, 0x3A20}};  // w 34
  for (int t = 0; t < 3; ++t)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(halves[3 * t + c], expected[t][c]) << t << "/" << c;
  uint8_t tile[64];
  DecodeBc6hBlock(block, false, tile);
  EXPECT_TRUE(PixelIs(tile, 0, {255, 0, 2, 255}));
  EXPECT_TRUE(PixelIs(tile, 1, {0, 255, 197, 255}));
  EXPECT_TRUE(PixelIs(tile, 2, {195, 255, 22, 255}));
}

TEST_P(Bc6hBlock, SixteenBitSignedModeWithReversedBitsAndNegativeDelta) {
  // r0 = 0x3C00 (1.0 before scaling), delta -1; g0 = -0x3C00, delta 0; b0 = 0, delta 7.
  // Bits 10..15 of each base are stored highest first.
  BlockWriter w;
  w.Put(15, 5).Put(0, 10).Put(0, 10).Put(0, 10);
  w.Put(0xF, 4).Put(60, 6);  // r1 delta, r0 bits 15..10 = 001111
  w.Put(0x0, 4).Put(35, 6);  // g1 delta, g0 bits 15..10 = 110001
  w.Put(0x7, 4).Put(0, 6);   // b1 delta, b0 high bits
  const int indices[16] = {0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  PutIndices(w, indices, 4, {0});
  const uint8_t* block = w.Bytes();
  uint16_t halves[48];
  DecodeBc6hBlockHalves(block, true, halves);
  // 15360 * 31 >> 5 = 14880 (0x3A20); 15359 -> 0x3A1F; -15360 -> sign | 0x3A20; 7 -> 0x0006.
  EXPECT_EQ(halves[0], 0x3A20);
  EXPECT_EQ(halves[1], 0xBA20);
  EXPECT_EQ(halves[2], 0x0000);
  EXPECT_EQ(halves[3], 0x3A1F);
  EXPECT_EQ(halves[4], 0xBA20);
  EXPECT_EQ(halves[5], 0x0006);
  uint8_t tile[64];
  DecodeBc6hBlock(block, true, tile);
  EXPECT_TRUE(PixelIs(tile, 0, {0, 0, 195, 255}));  // negative green clamps to 0
  EXPECT_TRUE(PixelIs(tile, 1, {0, 0, 195, 255}));
}

TEST_P(Bc6hBlock, TwoRegionDeltaModeUsesPartitionAndAnchor) {
  // Mode 0 (10-bit base, 5-bit deltas), partition 13: texels 8-15 in region 1, anchor 15.
  // Region 1 endpoints: red 100 - 16 = 84 and 100 + 15 = 115, green and blue 100.
  BlockWriter w;
  w.Put(0, 2).Put(0, 3).Put(100, 10).Put(100, 10).Put(100, 10);
  w.Put(0, 5).Put(0, 1).Put(0, 4).Put(0, 5).Put(0, 1).Put(0, 4).Put(0, 5).Put(0, 1).Put(0, 4);
  w.Put(16, 5).Put(0, 1).Put(15, 5).Put(0, 1);  // r2 = -16, b3[2], r3 = 15, b3[3]
  w.Put(13, 5);
  const int indices[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3};
  PutIndices(w, indices, 3, {0, 15});
  uint16_t halves[48];
  DecodeBc6hBlockHalves(w.Bytes(), false, halves);
  // 100 -> 6432 -> 0x0C2B; 84 -> 5408 -> 0x0A3B; texel 15, w 27 of 5408 and 7392 -> 0x0BD0.
  EXPECT_EQ(halves[0], 0x0C2B);
  EXPECT_EQ(halves[3 * 8], 0x0A3B);
  EXPECT_EQ(halves[3 * 8 + 1], 0x0C2B);
  EXPECT_EQ(halves[3 * 15], 0x0BD0);
  EXPECT_EQ(halves[3 * 15 + 2], 0x0C2B);
}

TEST_P(Bc6hBlock, ReservedModesGiveOpaqueBlack) {
  for (uint8_t mode : {19, 23, 27, 31}) {
    uint8_t block[16];
    for (int i = 0; i < 16; ++i) block[i] = uint8_t(0xA7 * (i + 1));
    block[0] = uint8_t((block[0] & 0xE0) | mode);
    for (bool isSigned : {false, true}) {
      uint8_t tile[64];
      DecodeBc6hBlock(block, isSigned, tile);
      for (int i = 0; i < 16; ++i) EXPECT_TRUE(PixelIs(tile, i, {0, 0, 0, 255})) << int(mode);
      uint16_t halves[48];
      DecodeBc6hBlockHalves(block, isSigned, halves);
      for (uint16_t h : halves) EXPECT_EQ(h, 0);
    }
  }
}

// Mesa 22.3 half floats for every mode and partition, signed and unsigned; the 8-bit output
// must be the half-to-8-bit rule applied to them.
TEST_P(Bc6hBlock, MatchesMesaOnRandomBlocksOfEveryMode) {
  struct Table {
    const char* name;
    const char* text;
    bool isSigned;
  };
  for (const Table& table : {Table{"UF16", kBc6hGolden, false}, Table{"SF16", kBc6hSignedGolden, true}}) {
    const std::vector<GoldenRecord> records = ParseGolden(table.text);
    ASSERT_EQ(records.size(), 216u) << table.name;
    for (const GoldenRecord& record : records) {
      uint16_t halves[48];
      DecodeBc6hBlockHalves(record[0].data(), table.isSigned, halves);
      std::vector<uint8_t> got(96);
      for (int i = 0; i < 48; ++i) {
        got[2 * i] = uint8_t(halves[i]);
        got[2 * i + 1] = uint8_t(halves[i] >> 8);
      }
      ASSERT_EQ(Hex(got), Hex(record[1])) << table.name << " block " << Hex(record[0]);

      uint8_t tile[64];
      DecodeBc6hBlock(record[0].data(), table.isSigned, tile);
      for (int i = 0; i < 16; ++i) {
        const Bgra want = {HalfToByte(halves[3 * i + 2]), HalfToByte(halves[3 * i + 1]), HalfToByte(halves[3 * i]),
                           255};
        ASSERT_TRUE(PixelIs(tile, i, want)) << table.name << " block " << Hex(record[0]);
      }
    }
  }
}

}  // namespace
}  // namespace dds
}  // namespace brellin
