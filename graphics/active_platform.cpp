/*
 * Picks the platform in use: one set for testing if present, otherwise the build's default, made
 * on first use. The test pointer is borrowed, and setting null restores the default.
 */
#include "graphics/platform.h"

#if defined(_WIN32)
#include "graphics/d3d9_backend.h"
#else
#include "graphics/software_backend.h"
#endif

namespace brellin::graphics {

namespace {

Platform* testPlatform = nullptr;

Platform& DefaultPlatform() {
#if defined(_WIN32)
  static Direct3D9Platform platform;
#else
  static SoftwarePlatform platform;
#endif
  return platform;
}

}  // namespace

Platform& ActivePlatform() { return testPlatform != nullptr ? *testPlatform : DefaultPlatform(); }

void SetPlatformForTesting(Platform* platform) { testPlatform = platform; }

}  // namespace brellin::graphics
