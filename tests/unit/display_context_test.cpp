#include <gtest/gtest.h>

#include "graphics/display_context.h"
#include "plugin/brellin.h"
#include "tests/support/scripted_platform.h"

namespace {

using brellin::graphics::TheDisplayContext;
using testing_support::ScriptedPlatform;

TEST(DisplayContext, FreeWithoutInitAndTwiceAnswersZeroAndDoesNothing) {
  ScriptedPlatform platform;
  EXPECT_EQ(IDP_Free(), 0);
  EXPECT_EQ(IDP_Free(), 0);
  EXPECT_TRUE(platform.calls.empty());
}

TEST(DisplayContext, BitDepthFollowsTheDisplayFormat) {
  const struct {
    int32_t format;
    int32_t bitDepth;
  } cases[] = {{20, 24}, {21, 32}, {22, 32}};
  for (const auto& c : cases) {
    ScriptedPlatform platform;
    platform.script.displayFormat = c.format;
    brellin::InitRecord record{};
    EXPECT_EQ(IDP_Init(&record), 0) << c.format;
    EXPECT_EQ(TheDisplayContext().displayFormat, c.format);
    EXPECT_EQ(TheDisplayContext().displayBitDepth, c.bitDepth);
    EXPECT_NE(TheDisplayContext().device, nullptr);
    EXPECT_EQ(IDP_Free(), 0);
    EXPECT_EQ(platform.liveObjects, 0) << "window, Direct3D object and device all given up";
  }
}

}  // namespace
