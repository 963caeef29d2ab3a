// The codec's own invariants stop a checking build loudly (base/invariant.h); a shipped build
// compiles them out, so there is nothing to see there.
#include <gtest/gtest.h>

#include <cstdint>

#include "dds/impl/dds_rows.h"
#include "dds/impl/dds_tiles.h"

#if defined(BRELLIN_CHECK_INVARIANTS)

namespace {

using namespace brellin::dds;

TEST(InvariantDeathTest, AWriterAskedForAFormatItHasNoneForStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  uint8_t pixels[16] = {};
  uint8_t target[64] = {};
  const LevelLayout level{4, 4, 1, 16, 1, 16};
  const PixelSink sink{target, 16, 4, 4, PixelLayout::kRgba};
  PixelFormatInfo block{};
  block.decoder = PixelDecoder::kBc1;
  block.unitWidth = block.unitHeight = 4;
  block.unitBytes = 8;
  EXPECT_DEATH(WriteRowImage(block, level, pixels, nullptr, sink), "invariant broken: row != nullptr");
  PixelFormatInfo rows = block;
  rows.decoder = PixelDecoder::kBgra32;
  EXPECT_DEATH(WriteBlockImage(rows, level, pixels, sink), "invariant broken: .*block format .* decoder");
}

}  // namespace

#endif
