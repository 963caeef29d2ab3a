// The real Direct3D 9 backend under the display it runs on: the display context IDP_Init builds,
// the hidden window, and system-memory surfaces with their rectangle locks.
// BRELLIN_EXPECT_DISPLAY_DEPTH=16 says the display is 16-bit: only the 16-bit expectation applies.
#include <windows.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "abi/entry_points.h"
#include "abi/status_code.h"
#include "graphics/d3d9_backend.h"
#include "graphics/display_context.h"
#include "graphics/hidden_window_win32.h"
#include "plugin/identity.h"

namespace {

using namespace brellin::graphics;

// An unset variable, or any text other than exactly "16", counts as a display that is not 16-bit.
bool SixteenBitDisplay() {
  const char* depth = std::getenv("BRELLIN_EXPECT_DISPLAY_DEPTH");
  return depth != nullptr && std::strcmp(depth, "16") == 0;
}

// A macro because GTEST_SKIP returns from the function it stands in: inside a helper function it
// would leave only the helper, and the test body would run on.
#define SKIP_ON_SIXTEEN_BIT_DISPLAY() \
  if (SixteenBitDisplay()) GTEST_SKIP() << "a 16-bit display: only the 16-bit expectation applies"

// The last backslash is dropped too, so C:\a\b.dll gives C:\a, the form GetSystemDirectoryW uses.
// A path without a backslash comes back whole.
std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

std::wstring ModulePath(HMODULE module) {
  // Starts empty, so a failed call gives an empty string rather than stray characters.
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(module, path, MAX_PATH);
  return path;
}

std::wstring SystemDirectory() {
  wchar_t path[MAX_PATH] = L"";
  GetSystemDirectoryW(path, MAX_PATH);
  return path;
}

TEST(Direct3D9Backend, InitBuildsTheContextFromTheSystemD3d9AndFreeGivesItUp) {
  SKIP_ON_SIXTEEN_BIT_DISPLAY();
  brellin::InitRecord record{};
  ASSERT_EQ(IDP_Init(&record), brellin::Ok);
  // Held by reference, so that the checks after IDP_Free look at the same context and see its
  // pointers cleared.
  const DisplayContext& context = TheDisplayContext();
  EXPECT_TRUE(context.displayFormat == kFormatX8R8G8B8 || context.displayFormat == kFormatA8R8G8B8)
      << context.displayFormat;
  EXPECT_EQ(context.displayBitDepth, 32);
  ASSERT_NE(context.direct3d, nullptr);
  ASSERT_NE(context.device, nullptr);
  // Copied out now because the context's own handle is null after IDP_Free, while the test still
  // has to ask whether this window exists.
  const HWND window = static_cast<HWND>(context.window);
  EXPECT_TRUE(IsWindow(window));

  HMODULE d3d9 = static_cast<HMODULE>(SystemDirect3D9Module());
  ASSERT_NE(d3d9, nullptr);
  // Compared without regard to case, since Windows may spell the same folder differently in the
  // two answers.
  EXPECT_EQ(_wcsicmp(FolderOf(ModulePath(d3d9)).c_str(), SystemDirectory().c_str()), 0) << ModulePath(d3d9);

  DisplayMode mode{};
  ASSERT_EQ(context.direct3d->GetAdapterDisplayMode(kAdapterDefault, &mode), kOk);
  EXPECT_EQ(mode.format, context.displayFormat);
  // These sizes hold for the virtual display the tests are run on; a desktop of another size fails
  // here.
  EXPECT_EQ(mode.width, 1280u) << "the virtual display's size";
  EXPECT_EQ(mode.height, 1024u);

  EXPECT_EQ(IDP_Free(), brellin::Ok);
  EXPECT_EQ(context.device, nullptr);
  EXPECT_EQ(context.direct3d, nullptr);
  EXPECT_EQ(context.window, nullptr);
  EXPECT_FALSE(IsWindow(window)) << "the hidden window is destroyed";
  EXPECT_EQ(IDP_Free(), brellin::Ok) << "a second free has nothing left to give up";
}

TEST(Direct3D9Backend, HiddenWindowIsOfTheModuleClassAndNeverShown) {
  SKIP_ON_SIXTEEN_BIT_DISPLAY();
  brellin::InitRecord record{};
  ASSERT_EQ(IDP_Init(&record), brellin::Ok);
  const HWND window = static_cast<HWND>(TheDisplayContext().window);
  ASSERT_NE(window, nullptr);

  wchar_t className[64] = L"";
  GetClassNameW(window, className, 64);
  EXPECT_STREQ(className, kHiddenWindowClass);
  // Filled with "x" first, so an empty title afterwards shows that the call really wrote one.
  wchar_t title[16] = L"x";
  GetWindowTextW(window, title, 16);
  EXPECT_STREQ(title, L"");
  EXPECT_FALSE(IsWindowVisible(window));
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  // WS_OVERLAPPEDWINDOW is several bits together, so the masked style is compared with the full
  // set; a plain non-zero test would pass with one bit.
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_EQ(style & WS_VISIBLE, 0);
  EXPECT_EQ(GetParent(window), nullptr);

  EXPECT_EQ(GetClassLongPtrW(window, GCL_STYLE), static_cast<ULONG_PTR>(CS_HREDRAW | CS_VREDRAW));
  EXPECT_EQ(GetClassLongPtrW(window, GCL_CBCLSEXTRA), 0u);
  EXPECT_EQ(GetClassLongPtrW(window, GCL_CBWNDEXTRA), 0u);
  EXPECT_EQ(GetClassLongPtrW(window, GCLP_HICON), 0u);
  EXPECT_EQ(GetClassLongPtrW(window, GCLP_HICONSM), 0u);
  EXPECT_EQ(GetClassLongPtrW(window, GCLP_HCURSOR), reinterpret_cast<ULONG_PTR>(LoadCursorW(nullptr, IDC_ARROW)));
  // A class brush may be a system colour number plus one in place of a real brush handle; the
  // added one keeps colour 0 apart from no brush.
  EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_WINDOW + 1));
  EXPECT_EQ(GetClassLongPtrW(window, GCLP_MENUNAME), 0u);

  // Painting and destruction are answered 0 by the window itself.
  EXPECT_EQ(SendMessageW(window, WM_PAINT, 0, 0), 0);
  EXPECT_EQ(IDP_Free(), brellin::Ok);
}

// The class stays registered between contexts; a later context reuses it, and a second IDP_Init
// gives the first context up.
TEST(Direct3D9Backend, InitFreeInitAndInitTwiceInOneProcess) {
  SKIP_ON_SIXTEEN_BIT_DISPLAY();
  brellin::InitRecord record{};
  ASSERT_EQ(IDP_Init(&record), brellin::Ok);
  ASSERT_EQ(IDP_Free(), brellin::Ok);
  ASSERT_EQ(IDP_Init(&record), brellin::Ok);
  // Saved before the next IDP_Init, which replaces the handle in the context.
  const HWND first = static_cast<HWND>(TheDisplayContext().window);
  EXPECT_NE(TheDisplayContext().device, nullptr);
  // No IDP_Free comes before this call: it checks that IDP_Init itself clears away the live
  // context.
  ASSERT_EQ(IDP_Init(&record), brellin::Ok);
  EXPECT_FALSE(IsWindow(first)) << "the first context's window went with it";
  EXPECT_TRUE(IsWindow(static_cast<HWND>(TheDisplayContext().window)));
  EXPECT_NE(TheDisplayContext().device, nullptr);
  EXPECT_EQ(IDP_Free(), brellin::Ok);
}

// Gives each surface test a fresh display context. When SetUp skips or fails, the test body does
// not run but TearDown still does, so IDP_Free must cope with having no context.
class Direct3D9Surfaces : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_ON_SIXTEEN_BIT_DISPLAY();
    brellin::InitRecord record{};
    ASSERT_EQ(IDP_Init(&record), brellin::Ok);
  }
  void TearDown() override { IDP_Free(); }

  // The caller owns the surface and must Release it before TearDown gives the device up. A failure
  // is recorded here and answered with null, so tests assert on the pointer before using it.
  Surface* Make(uint32_t width, uint32_t height, int32_t format) {
    Surface* surface = nullptr;
    const HResult result =
        TheDisplayContext().device->CreateOffscreenPlainSurface(width, height, format, kPoolSystemMemory, &surface);
    EXPECT_EQ(result, kOk) << format;
    return Succeeded(result) ? surface : nullptr;
  }
};

TEST_F(Direct3D9Surfaces, RectangleLocksAgreeWithTheWholeSurfaceLock) {
  for (int32_t format : {kFormatA8R8G8B8, kFormatX8R8G8B8}) {
    SCOPED_TRACE(format);
    Surface* surface = Make(13, 7, format);
    ASSERT_NE(surface, nullptr);
    const SurfaceDescription description = surface->Describe();
    EXPECT_EQ(description.format, format);
    EXPECT_EQ(description.width, 13u);
    EXPECT_EQ(description.height, 7u);

    LockedRect whole{};
    ASSERT_EQ(surface->LockRect(&whole, nullptr, kLockReadOnly), kOk);
    // 13 pixels of 4 bytes need 52 bytes; the pitch may be larger, so offsets below use the
    // reported value.
    EXPECT_GE(whole.pitch, 13 * 4);
    ASSERT_EQ(surface->UnlockRect(), kOk);

    // The whole surface, an inner part, the single last pixel, and the full-width bottom rows.
    const Rect rects[] = {{0, 0, 13, 7}, {3, 2, 10, 6}, {12, 6, 13, 7}, {0, 5, 13, 7}};
    for (const Rect& r : rects) {
      LockedRect locked{};
      ASSERT_EQ(surface->LockRect(&locked, &r, kLockReadOnly), kOk) << r.left << "," << r.top;
      EXPECT_EQ(locked.pitch, whole.pitch);
      // For {3, 2, 10, 6} the start is two pitches plus 12 bytes into the surface. Comparing
      // pointers from separate locks also requires that the pixels stay at one address between
      // them.
      EXPECT_EQ(locked.bits, whole.bits + r.top * whole.pitch + r.left * 4) << r.left << "," << r.top;
      EXPECT_EQ(surface->UnlockRect(), kOk);
    }

    // Bytes written through a rectangle lock are where the whole-surface lock sees them.
    const Rect corner{12, 6, 13, 7};
    LockedRect locked{};
    // Flags of 0 ask for a writable lock, unlike the read-only ones above.
    ASSERT_EQ(surface->LockRect(&locked, &corner, 0), kOk);
    std::memcpy(locked.bits, "\x11\x22\x33\x44", 4);
    ASSERT_EQ(surface->UnlockRect(), kOk);
    ASSERT_EQ(surface->LockRect(&whole, nullptr, kLockReadOnly), kOk);
    // The corner pixel is column 12 of row 6, so its four bytes begin 48 bytes into that row.
    EXPECT_EQ(std::memcmp(whole.bits + 6 * whole.pitch + 12 * 4, "\x11\x22\x33\x44", 4), 0);
    ASSERT_EQ(surface->UnlockRect(), kOk);
    surface->Release();
  }
}

TEST_F(Direct3D9Surfaces, RefusesRectanglesNotWithinTheSurface) {
  Surface* surface = Make(13, 7, kFormatX8R8G8B8);
  ASSERT_NE(surface, nullptr);
  // In order: a negative left or top, edges the wrong way round, one pixel too far right or down,
  // starts just past the last column or row, and extreme values. With the extremes, working out
  // right - left can overflow: 1 - INT_MIN does not fit an int, so the bounds have to be checked
  // by comparing the edges.
  const Rect rects[] = {
      {-1, 0, 2, 2},      {0, -1, 2, 2},      {3, 0, 2, 2},       {0, 3, 2, 2},
      {0, 0, 14, 7},      {0, 0, 13, 8},      {13, 0, 14, 1},     {0, 7, 1, 8},
      {INT_MIN, 0, 1, 1}, {0, INT_MIN, 1, 1}, {0, 0, INT_MAX, 1}, {0, 0, 1, INT_MAX},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},   {0, 0, INT_MIN, 1},
  };
  for (const Rect& r : rects) {
    LockedRect locked{};
    EXPECT_EQ(surface->LockRect(&locked, &r, kLockReadOnly), kInvalidCall)
        << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  LockedRect locked{};
  EXPECT_EQ(surface->LockRect(&locked, nullptr, kLockReadOnly), kOk) << "no refusal left it locked";
  // Any failure code will do, as failures are negative. The refused second lock adds nothing to
  // undo, so a single UnlockRect follows.
  EXPECT_LT(surface->LockRect(&locked, nullptr, kLockReadOnly), 0) << "one lock at a time";
  EXPECT_EQ(surface->UnlockRect(), kOk);
  surface->Release();
}

TEST_F(Direct3D9Surfaces, RefusedSurfaceRequestsAnswerAFailure) {
  Surface* surface = nullptr;
  // A zero-sized surface has only to fail, with no particular code, and must leave the output
  // pointer null. The missing output pointer below has to give exactly kInvalidCall.
  EXPECT_LT(TheDisplayContext().device->CreateOffscreenPlainSurface(0, 0, kFormatX8R8G8B8, kPoolSystemMemory, &surface),
            0);
  EXPECT_EQ(surface, nullptr);
  EXPECT_EQ(TheDisplayContext().device->CreateOffscreenPlainSurface(4, 4, kFormatX8R8G8B8, kPoolSystemMemory, nullptr),
            kInvalidCall);
}

// Run on a 16-bit virtual display (scripts/test.d/35-windows-16bit.sh): the desktop's R5G6B5 is
// not a format the plug-in draws into, so IDP_Init refuses while still filling its record.
TEST(Direct3D9SixteenBit, InitAnswersInitFailedOnASixteenBitDesktop) {
  if (!SixteenBitDisplay()) GTEST_SKIP() << "runs with BRELLIN_EXPECT_DISPLAY_DEPTH=16";
  brellin::InitRecord record{};
  brellin::InitRecord expectedRecord{};
  // Filled directly, without IDP_Init, to give the bytes that the refused call must still have
  // written into record.
  brellin::FillInitRecord(&expectedRecord);
  EXPECT_EQ(IDP_Init(&record), brellin::InitFailed);
  EXPECT_EQ(std::memcmp(&record, &expectedRecord, sizeof record), 0);
  // The format id is in place although the initialisation was refused.
  EXPECT_EQ(brellin::CurrentFormatId(), brellin::kDdsFormatId);
  const DisplayContext& context = TheDisplayContext();
  EXPECT_EQ(context.device, nullptr);
  ASSERT_NE(context.direct3d, nullptr) << "kept until IDP_Free";
  DisplayMode mode{};
  ASSERT_EQ(context.direct3d->GetAdapterDisplayMode(kAdapterDefault, &mode), kOk);
  EXPECT_EQ(mode.format, kFormatR5G6B5);

  const std::string fixture = std::string(BRELLIN_FIXTURES_DIR) + "/dds/im_dxt1_13x7.dds";
  brellin::OpenRequest request{0, fixture.c_str(), nullptr, 0};
  void* handle = nullptr;
  EXPECT_EQ(IDP_OpenImage(&request, &handle), brellin::NotInitialised);
  // A refused IDP_Init still has to be paired with IDP_Free, which is what lets go of the Direct3D
  // object it kept.
  EXPECT_EQ(IDP_Free(), brellin::Ok);
  EXPECT_EQ(context.direct3d, nullptr);
  EXPECT_EQ(context.window, nullptr);
}

}  // namespace
