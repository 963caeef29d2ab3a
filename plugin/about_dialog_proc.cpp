#include "plugin/about_dialog_proc.h"

namespace brellin {

intptr_t AboutDialogProc(DialogManager& manager, void* window, uint32_t message, uintptr_t wParam, intptr_t) {
  if (message == kMessageClose) {
    // Answering FALSE lets the default handling run too; the dialog has already been ended.
    manager.EndDialog(window, 1);
    return 0;
  }
  if (message == kMessageCommand) {
    // Enter sends IDOK (there is no default button), Esc and the Close button send IDCANCEL; the
    // notification code in the high word does not matter.
    const uint32_t command = static_cast<uint32_t>(wParam & 0xFFFF);
    if (command == kCommandOk || command == kCommandCancel) {
      manager.EndDialog(window, 1);
      return 1;
    }
  }
  return 0;
}

}  // namespace brellin
