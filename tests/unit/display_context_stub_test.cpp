/*
 * Checks that IDP_Free answers 0 when nothing was initialised before.
 */
#include <gtest/gtest.h>

#include "plugin/brellin.h"

TEST(Placeholder, FreeWithoutInitAnswersZero) { EXPECT_EQ(IDP_Free(), 0); }
