// The display context as IDP_Init and IDP_Free build and give it up, driven through the scripted
// platform so every failure can be reached and every object counted.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "abi/entry_points.h"
#include "abi/status_code.h"
#include "graphics/display_context.h"
#include "graphics/hresult.h"
#include "plugin/identity.h"
#include "plugin/module_instance.h"
#include "tests/support/scripted_platform.h"

namespace {

using brellin::graphics::TheDisplayContext;
using testing_support::Script;
using testing_support::ScriptedPlatform;

// A static string, so the c_str() pointer put into an OpenRequest stays valid for the whole test.
const std::string kFixture = std::string(BRELLIN_FIXTURES_DIR) + "/dds/im_dxt1_13x7.dds";

// The calls recorded since the log had first entries; callers take that count from calls.size()
// before the step they watch. first must not exceed the present size, and an equal one gives an
// empty list.
std::vector<std::string> CallsFrom(const ScriptedPlatform& platform, size_t first) {
  return std::vector<std::string>(platform.calls.begin() + static_cast<std::ptrdiff_t>(first), platform.calls.end());
}

// The context is shared by the whole process, not owned by the platform object, which is why the
// tests here end with IDP_Free: this one counts on finding nothing built.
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
    // Set before IDP_Init, which reads the display mode while it builds the context.
    platform.script.displayFormat = c.format;
    brellin::InitRecord record{};
    EXPECT_EQ(IDP_Init(&record), 0) << c.format;
    EXPECT_EQ(TheDisplayContext().displayFormat, c.format);
    EXPECT_EQ(TheDisplayContext().displayBitDepth, c.bitDepth);
    EXPECT_NE(TheDisplayContext().device, nullptr);
    // at(0) throws if no device was requested, so a missing request fails the test instead of
    // reading past the vector.
    EXPECT_EQ(platform.deviceRequests.at(0).parameters.backBufferFormat, c.format) << "the back buffer follows";
    EXPECT_EQ(IDP_Free(), 0);
    EXPECT_EQ(platform.liveObjects, 0) << "window, Direct3D object and device all given up";
  }
}

TEST(DisplayContext, BuildsInOrderAndGivesUpDeviceThenDirect3DThenWindow) {
  ScriptedPlatform platform;
  brellin::InitRecord record{};
  ASSERT_EQ(IDP_Init(&record), 0);
  // The whole log is compared, so an extra or repeated platform call fails as surely as a wrong
  // order.
  EXPECT_EQ(platform.calls,
            (std::vector<std::string>{"CreateHiddenWindow", "CreateDirect3D", "GetAdapterDisplayMode", "CreateDevice"}));
  EXPECT_EQ(platform.liveObjects, 3);
  // Marks the end of the building calls, so the list below holds just what IDP_Free does.
  const size_t before = platform.calls.size();
  EXPECT_EQ(IDP_Free(), 0);
  // The reverse of building: the device was created from the Direct3D object and on the window, so
  // it goes before both.
  EXPECT_EQ(CallsFrom(platform, before),
            (std::vector<std::string>{"Device::Release", "Direct3D::Release", "DestroyHiddenWindow"}));
  // The pointers are cleared as well as released; otherwise a second IDP_Free or the next IDP_Init
  // would release the same objects again.
  EXPECT_EQ(TheDisplayContext().window, nullptr);
  EXPECT_EQ(TheDisplayContext().direct3d, nullptr);
  EXPECT_EQ(TheDisplayContext().device, nullptr);
  EXPECT_EQ(TheDisplayContext().displayBitDepth, 0);
}

TEST(DisplayContext, DeviceRequestCarriesEveryPresentationParameter) {
  ScriptedPlatform platform;
  platform.script.displayFormat = brellin::graphics::kFormatA8R8G8B8;
  brellin::InitRecord record{};
  ASSERT_EQ(IDP_Init(&record), 0);
  // Comparing with a one-element vector also shows that the call was made exactly once; the same
  // holds for the two checks that follow.
  EXPECT_EQ(platform.sdkVersions, std::vector<uint32_t>{32});
  EXPECT_EQ(platform.modeAdapters, std::vector<uint32_t>{0});
  EXPECT_EQ(platform.windowInstances, std::vector<void*>{brellin::ModuleInstance()}) << "the window class is the module's";
  ASSERT_EQ(platform.deviceRequests.size(), 1u);
  const testing_support::DeviceRequest& request = platform.deviceRequests[0];
  const brellin::graphics::WindowHandle window = TheDisplayContext().window;
  // Without this, a null window would match a null focusWindow and deviceWindow below and the
  // checks would prove nothing.
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(request.adapter, 0u);
  EXPECT_EQ(request.deviceType, 1u) << "D3DDEVTYPE_HAL";
  EXPECT_EQ(request.focusWindow, window);
  // 0x24 is 0x20 for software vertex processing plus 0x04 for multithreaded.
  EXPECT_EQ(request.behaviourFlags, 0x24u) << "software vertex processing, multithreaded";
  const brellin::graphics::PresentParameters& p = request.parameters;
  EXPECT_EQ(p.backBufferWidth, 640u);
  EXPECT_EQ(p.backBufferHeight, 480u);
  EXPECT_EQ(p.backBufferFormat, brellin::graphics::kFormatA8R8G8B8);
  EXPECT_EQ(p.backBufferCount, 0u);
  EXPECT_EQ(p.multiSampleType, 0);
  EXPECT_EQ(p.multiSampleQuality, 0u);
  EXPECT_EQ(p.swapEffect, 1) << "D3DSWAPEFFECT_DISCARD";
  EXPECT_EQ(p.deviceWindow, window);
  EXPECT_EQ(p.windowed, 1);
  EXPECT_EQ(p.enableAutoDepthStencil, 0);
  // The depth format is filled in although the automatic depth buffer is switched off just above.
  EXPECT_EQ(p.autoDepthStencilFormat, 80) << "D3DFMT_D16";
  EXPECT_EQ(p.flags, 0u);
  EXPECT_EQ(p.fullScreenRefreshRateInHz, 0u);
  EXPECT_EQ(p.presentationInterval, 0u);
  EXPECT_EQ(IDP_Free(), 0);
}

// A missing window is not a failure of its own: the device request decides.
TEST(DisplayContext, MissingWindowIsLeftToTheDevice) {
  ScriptedPlatform platform;
  platform.script.windowFails = true;
  brellin::InitRecord record{};
  // The scripted device accepts a null window, so initialisation succeeds as a whole.
  EXPECT_EQ(IDP_Init(&record), 0);
  ASSERT_EQ(platform.deviceRequests.size(), 1u);
  EXPECT_EQ(platform.deviceRequests[0].focusWindow, nullptr);
  EXPECT_EQ(platform.deviceRequests[0].parameters.deviceWindow, nullptr);
  EXPECT_EQ(IDP_Free(), 0);
  EXPECT_FALSE(platform.Called("DestroyHiddenWindow")) << "no window, nothing to destroy";
  EXPECT_EQ(platform.liveObjects, 0);
}

// Every failing build answers -999 with the record and the format id written, keeps what it made
// until IDP_Free, and leaves opening refused.
TEST(DisplayContext, FailuresAnswerInitFailedAndKeepWhatWasMadeUntilFree) {
  const struct {
    const char* name;
    Script script;
    // 1 when Direct3D itself could not be created and the window stands alone, 2 in the other
    // rows; a device is never among them.
    int objectsKept;  // window, Direct3D object
    // True just for the row where the device is refused; the other failures must end the build
    // before CreateDevice is reached.
    bool deviceAsked;
  } cases[] = {
      {"16-bit desktop", [] { Script s; s.displayFormat = brellin::graphics::kFormatR5G6B5; return s; }(), 2, false},
      {"unknown format", [] { Script s; s.displayFormat = 0; return s; }(), 2, false},
      {"A8B8G8R8 desktop", [] { Script s; s.displayFormat = 32; return s; }(), 2, false},
      {"X1R5G5B5 desktop", [] { Script s; s.displayFormat = 24; return s; }(), 2, false},
      {"no Direct3D object", [] { Script s; s.direct3dFails = true; return s; }(), 1, false},
      {"mode query fails", [] { Script s; s.displayModeResult = brellin::graphics::kFail; return s; }(), 2, false},
      {"device refused", [] { Script s; s.createDeviceResult = brellin::graphics::kInvalidCall; return s; }(), 2, true},
  };
  // Filled by the plug-in's own function, so the comparison asks whether a failed IDP_Init hands
  // over the same record, not what the record should contain.
  brellin::InitRecord expectedRecord{};
  brellin::FillInitRecord(&expectedRecord);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPlatform platform;
    platform.script = c.script;
    // Cleared first, or the id left by an earlier row or test would satisfy the check after
    // IDP_Init.
    brellin::SetFormatId(0);
    brellin::InitRecord record{};
    EXPECT_EQ(IDP_Init(&record), brellin::InitFailed);
    EXPECT_EQ(std::memcmp(&record, &expectedRecord, sizeof record), 0) << "record filled all the same";
    EXPECT_EQ(brellin::CurrentFormatId(), brellin::kDdsFormatId);
    EXPECT_EQ(TheDisplayContext().device, nullptr);
    EXPECT_EQ(platform.Called("CreateDevice"), c.deviceAsked);
    EXPECT_EQ(platform.liveObjects, c.objectsKept) << "kept until IDP_Free";

    // The request names a fixture file and the output pointer is valid, so the missing device is
    // the reason for the refusal.
    brellin::OpenRequest request{0, kFixture.c_str(), nullptr, 0};
    void* handle = nullptr;
    EXPECT_EQ(IDP_OpenImage(&request, &handle), brellin::NotInitialised);
    EXPECT_EQ(handle, nullptr);

    // A failed IDP_Init still has to be paired with IDP_Free, since the window and the Direct3D
    // object are held until then.
    EXPECT_EQ(IDP_Free(), 0);
    EXPECT_EQ(platform.liveObjects, 0);
  }
}

TEST(DisplayContext, SecondInitGivesUpTheFirstContext) {
  ScriptedPlatform platform;
  brellin::InitRecord record{};
  ASSERT_EQ(IDP_Init(&record), 0);
  // Taken between the two calls, so the list starts with what the second IDP_Init does first.
  const size_t before = platform.calls.size();
  ASSERT_EQ(IDP_Init(&record), 0);
  const std::vector<std::string> second = CallsFrom(platform, before);
  // begin() + 3 below is valid only with three calls or more.
  ASSERT_GE(second.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(second.begin(), second.begin() + 3),
            (std::vector<std::string>{"Device::Release", "Direct3D::Release", "DestroyHiddenWindow"}))
      << "the first context goes before the second is built";
  EXPECT_EQ(platform.liveObjects, 3) << "one window, one Direct3D object, one device";
  EXPECT_EQ(IDP_Free(), 0);
  EXPECT_EQ(platform.liveObjects, 0);
}

// IDP_Free must leave the context fit to be built again, not merely empty.
TEST(DisplayContext, InitAfterFreeBuildsAFreshContext) {
  ScriptedPlatform platform;
  brellin::InitRecord record{};
  ASSERT_EQ(IDP_Init(&record), 0);
  ASSERT_EQ(IDP_Free(), 0);
  ASSERT_EQ(IDP_Init(&record), 0);
  EXPECT_NE(TheDisplayContext().device, nullptr);
  EXPECT_EQ(platform.liveObjects, 3);
  EXPECT_EQ(IDP_Free(), 0);
  EXPECT_EQ(platform.liveObjects, 0);
}

TEST(DisplayContext, FailedReinitShowsNothingOfTheEarlierContext) {
  ScriptedPlatform platform;
  brellin::InitRecord record{};
  ASSERT_EQ(IDP_Init(&record), 0);
  // Changed on the same platform, so the second IDP_Init first has a complete context to give up
  // and then fails on the display format.
  platform.script.displayFormat = brellin::graphics::kFormatR5G6B5;
  EXPECT_EQ(IDP_Init(&record), brellin::InitFailed);
  EXPECT_EQ(TheDisplayContext().device, nullptr);
  // Zero, neither the first context's format nor the 16-bit one just refused.
  EXPECT_EQ(TheDisplayContext().displayFormat, 0);
  EXPECT_EQ(TheDisplayContext().displayBitDepth, 0);
  EXPECT_EQ(IDP_Free(), 0);
  EXPECT_EQ(platform.liveObjects, 0);
}

}  // namespace
