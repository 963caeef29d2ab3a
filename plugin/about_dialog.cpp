#include "plugin/about_dialog.h"

#if defined(_WIN32)
#include <windows.h>

#include "plugin/dialog_manager_win32.h"
#include "plugin/module_instance.h"
#include "plugin/resources/resource_ids.h"
#endif

namespace brellin {

#if defined(_WIN32)

void ShowAboutDialog(void* hostWindow) {
  // The box's result tells nothing: it can only be closed.
  DialogBoxParamW(static_cast<HINSTANCE>(ModuleInstance()), MAKEINTRESOURCEW(BRELLIN_IDD_ABOUT),
                  static_cast<HWND>(hostWindow), AboutDialogWindowProc, 0);
}

#else

// No dialog manager here: the shared object shows nothing and the call returns at once.
void ShowAboutDialog(void*) {}

#endif

}  // namespace brellin
