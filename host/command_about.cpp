/*
 * Shows the plug-in's About box and prints the status it answers. On Windows a temporary top-level
 * window is created first to own the box and is destroyed afterwards; elsewhere the plug-in gets a
 * null window.
 */
#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "host/commands.h"

namespace host {

namespace {

#if defined(_WIN32)

constexpr wchar_t kWindowClass[] = L"BrellinHostWindow";

// The host's own top-level window, for the About box to sit over.
HWND CreateHostWindow() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, kWindowClass, L"Brellin host", WS_OVERLAPPEDWINDOW, 40, 40, 640, 480, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
  if (window != nullptr) {
    ShowWindow(window, SW_SHOWNORMAL);
    // Paints the window at once, because this command runs no message loop of its own before the
    // dialog opens.
    UpdateWindow(window);
  }
  return window;
}

#endif

}  // namespace

int RunAbout(const PluginApi& api, int, char**) {
#if defined(_WIN32)
  HWND window = CreateHostWindow();
  if (window == nullptr) {
    std::fprintf(stderr, "brellin-host: cannot create the host window\n");
    return 1;
  }
  const int32_t status = api.ShowPlugInDialog(window);
  DestroyWindow(window);
#else
  const int32_t status = api.ShowPlugInDialog(nullptr);
#endif
  // The status is only reported: the exit code is 0 whatever the dialog answered, and 1 only when
  // the host window could not be made.
  std::printf("about box: %s\n", DescribeStatus(api, status).c_str());
  return 0;
}

}  // namespace host
