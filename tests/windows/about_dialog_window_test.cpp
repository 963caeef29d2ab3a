// The real About box under the system's dialog manager: shown over a host window by the shipped
// module, read back while it is up, and closed by each of the ways a user closes it.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "host/plugin_loader.h"
#include "plugin/dialog_manager_win32.h"
#include "plugin/resources/resource_ids.h"
#include "tests/support/module_path.h"

namespace {

constexpr wchar_t kCaption[] = L"About Brellin for acdsee";
constexpr wchar_t kText[] =
    L"Brellin for acdsee 1.00 2009-2\n\nauthor:Vell\n\nvisit https://www.example.com/brellin/ to get new verson\n"
    L"EMail:brellin@example.com";

std::wstring WindowText(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

// The window a key press goes to: the focused control of the dialog's thread, else the dialog.
HWND KeyTarget(HWND dialog) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
  if (GetGUIThreadInfo(thread, &info) && info.hwndFocus != nullptr &&
      (info.hwndFocus == dialog || IsChild(dialog, info.hwndFocus))) {
    return info.hwndFocus;
  }
  return dialog;
}

void PressKey(HWND dialog, WPARAM key) {
  // Posted, so the key takes the dialog's own message loop and its keyboard handling.
  HWND target = KeyTarget(dialog);
  PostMessageW(target, WM_KEYDOWN, key, 1);
  PostMessageW(target, WM_KEYUP, key, 0xC0000001);
}

struct CloseWay {
  const char* name;
  void (*close)(HWND dialog);
};

const CloseWay kCloseWays[] = {
    {"Close button", [](HWND dialog) { PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0); }},
    {"Esc", [](HWND dialog) { PressKey(dialog, VK_ESCAPE); }},
    {"Enter", [](HWND dialog) { PressKey(dialog, VK_RETURN); }},
    {"caption close", [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }},
};

// What the watcher saw of the box while it was up.
struct Sighting {
  bool found = false;
  bool closed = false;
  HWND owner = nullptr;
  std::wstring staticText;
  std::wstring buttonText;
  LONG staticStyle = 0;
  LONG buttonStyle = 0;
};

// Finds the box from another thread, reads it, closes it the given way and waits until it is gone.
Sighting WatchAndClose(const CloseWay& way) {
  Sighting seen;
  HWND dialog = nullptr;
  for (int tries = 0; tries < 500 && dialog == nullptr; ++tries) {
    HWND candidate = FindWindowW(L"#32770", kCaption);
    DWORD process = 0;
    if (candidate != nullptr) GetWindowThreadProcessId(candidate, &process);
    // Only this process's box: another test program may have one up on the same display.
    if (candidate != nullptr && process == GetCurrentProcessId() && IsWindowVisible(candidate)) dialog = candidate;
    else Sleep(20);
  }
  if (dialog == nullptr) return seen;
  seen.found = true;
  seen.owner = GetWindow(dialog, GW_OWNER);
  HWND text = FindWindowExW(dialog, nullptr, L"Static", nullptr);
  HWND button = GetDlgItem(dialog, IDCANCEL);
  seen.staticText = WindowText(text);
  seen.buttonText = WindowText(button);
  seen.staticStyle = GetWindowLongW(text, GWL_STYLE);
  seen.buttonStyle = GetWindowLongW(button, GWL_STYLE);
  way.close(dialog);
  for (int tries = 0; tries < 250 && IsWindow(dialog); ++tries) Sleep(20);
  seen.closed = !IsWindow(dialog);
  // A box the way failed to close is ended here, so the test fails rather than hangs.
  if (!seen.closed) EndDialog(dialog, -2);
  return seen;
}

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

class AboutDialogWindow : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(plugin.Load(BRELLIN_MODULE_PATH, &error)) << error;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"BrellinTestHost";
    RegisterClassW(&windowClass);
    host = CreateWindowExW(0, windowClass.lpszClassName, L"Brellin host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                           600, 400, nullptr, nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(host, nullptr);
  }
  void TearDown() override {
    if (host != nullptr) DestroyWindow(host);
  }

  // Runs show() on this thread while a watcher closes the box the given way.
  Sighting ShowAndClose(const CloseWay& way, const std::function<void()>& show) {
    Sighting seen;
    std::thread watcher([&] { seen = WatchAndClose(way); });
    show();
    watcher.join();
    return seen;
  }

  void ExpectTheBox(const Sighting& seen, const char* way) {
    ASSERT_TRUE(seen.found) << way;
    EXPECT_TRUE(seen.closed) << way;
    EXPECT_EQ(seen.owner, host) << way;
    EXPECT_EQ(seen.staticText, kText) << way;
    EXPECT_EQ(seen.buttonText, L"Close") << way;
    EXPECT_EQ(seen.staticStyle & 0xFFFF001F, 0x50020000) << way;
    EXPECT_EQ(seen.buttonStyle & 0xFFFF001F, 0x50010000) << way;
  }

  host::LoadedPlugin plugin;
  HWND host = nullptr;
};

TEST_F(AboutDialogWindow, ShowPlugInDialogReturnsZeroOnceTheBoxIsClosedEachWay) {
  for (const CloseWay& way : kCloseWays) {
    int32_t status = -1;
    const Sighting seen = ShowAndClose(way, [&] { status = plugin.api().ShowPlugInDialog(host); });
    ExpectTheBox(seen, way.name);
    EXPECT_EQ(status, 0) << way.name;
  }
}

TEST_F(AboutDialogWindow, TheDialogEndsWithOneEachWay) {
  // The module's own template under the procedure's Win32 form, to see the result it ends with.
  HMODULE module = GetModuleHandleW(L"Brellin.dll");
  ASSERT_NE(module, nullptr);
  for (const CloseWay& way : kCloseWays) {
    INT_PTR result = -1;
    const Sighting seen = ShowAndClose(way, [&] {
      result = DialogBoxParamW(module, MAKEINTRESOURCEW(BRELLIN_IDD_ABOUT), host, brellin::AboutDialogWindowProc, 0);
    });
    ExpectTheBox(seen, way.name);
    EXPECT_EQ(result, 1) << way.name;
  }
}

}  // namespace
