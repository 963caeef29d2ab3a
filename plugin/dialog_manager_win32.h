// The system's dialog manager behind the About box's procedure.
#pragma once

#include <windows.h>

#include "plugin/about_dialog_proc.h"

namespace brellin {

class Win32DialogManager final : public DialogManager {
 public:
  void EndDialog(void* window, intptr_t result) override;
};

// The procedure in the form DialogBoxParamW calls.
INT_PTR CALLBACK AboutDialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace brellin
