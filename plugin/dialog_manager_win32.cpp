/*
 * Links the portable About box procedure to the Windows dialog manager: each message goes in
 * through AboutDialogWindowProc, and a close comes back through EndDialog.
 */
#include "plugin/dialog_manager_win32.h"

namespace brellin {

static_assert(kMessageInitDialog == WM_INITDIALOG && kMessageClose == WM_CLOSE && kMessageCommand == WM_COMMAND,
              "message numbers match the system's");
static_assert(kCommandOk == IDOK && kCommandCancel == IDCANCEL, "command numbers match the system's");

// Without the leading :: the call would find this method again and recurse.
void Win32DialogManager::EndDialog(void* window, intptr_t result) {
  ::EndDialog(static_cast<HWND>(window), result);
}

INT_PTR CALLBACK AboutDialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Win32DialogManager manager;
  return AboutDialogProc(manager, window, message, wParam, lParam);
}

}  // namespace brellin
