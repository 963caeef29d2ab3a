#include "graphics/hidden_window_win32.h"

#include <windows.h>

namespace brellin::graphics {

static_assert(sizeof(WNDCLASSEXW) == 48, "a 32-bit window class record");

namespace {

// The window is never shown, so painting has nothing to draw.
LRESULT CALLBACK HiddenWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY || message == WM_PAINT) return 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

WindowHandle CreateHiddenWindowWin32(InstanceHandle moduleInstance) {
  const HINSTANCE instance = static_cast<HINSTANCE>(moduleInstance);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(WNDCLASSEXW);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = HiddenWindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  windowClass.lpszClassName = kHiddenWindowClass;
  // A second initialisation in the same process fails here; the class registered first serves.
  RegisterClassExW(&windowClass);

  HWND window = CreateWindowExW(0, kHiddenWindowClass, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0,
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return nullptr;
  ShowWindow(window, SW_HIDE);
  UpdateWindow(window);
  return window;
}

void DestroyHiddenWindowWin32(WindowHandle window) { DestroyWindow(static_cast<HWND>(window)); }

}  // namespace brellin::graphics
