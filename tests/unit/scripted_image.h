// An initialised plug-in on the scripted platform, with images of a chosen size opened through
// the entry points. Shared by the opening and decode tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "abi/entry_points.h"
#include "graphics/platform.h"
#include "image/image_handle.h"
#include "tests/support/scripted_platform.h"

namespace testing_support {

class ScriptedImages {
 public:
  explicit ScriptedImages(int32_t displayFormat = brellin::graphics::kFormatX8R8G8B8) {
    platform.script.displayFormat = displayFormat;
    brellin::InitRecord record{};
    initStatus = IDP_Init(&record);
    startObjects = platform.liveObjects;
  }
  ~ScriptedImages() { IDP_Free(); }  // before the platform goes

  // Opens a scripted image of width × height by path; null when the opening fails.
  brellin::ImageHandle* Open(uint32_t width, uint32_t height) {
    platform.script.imageWidth = width;
    platform.script.imageHeight = height;
    brellin::OpenRequest request{0, "scripted.dds", nullptr, 0};
    void* handle = nullptr;
    if (IDP_OpenImage(&request, &handle) != 0) return nullptr;
    return static_cast<brellin::ImageHandle*>(handle);
  }

  // The first three bytes the scripted loader wrote at (x, y), as the host receives them.
  static void ExpectPixel(const uint8_t* pixel, uint32_t x, uint32_t y) {
    EXPECT_EQ(pixel[0], ScriptedBlue(x, y)) << "blue at " << x << "," << y;
    EXPECT_EQ(pixel[1], ScriptedGreen(x, y)) << "green at " << x << "," << y;
    EXPECT_EQ(pixel[2], ScriptedRed(x, y)) << "red at " << x << "," << y;
  }

  ScriptedPlatform platform;
  int32_t initStatus = 0;
  int startObjects = 0;  // window, Direct3D object and device
};

}  // namespace testing_support
