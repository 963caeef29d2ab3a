// The About box's window procedure, kept apart from the system's dialog manager so its rules run
// (and are tested) on every target.
#pragma once

#include <cstdint>

namespace brellin {

// The message numbers the procedure reacts to, as the system numbers them.
constexpr uint32_t kMessageInitDialog = 0x0110;
constexpr uint32_t kMessageClose = 0x0010;
constexpr uint32_t kMessageCommand = 0x0111;
constexpr uint32_t kCommandOk = 1;
constexpr uint32_t kCommandCancel = 2;

// The one dialog-manager service the procedure uses.
class DialogManager {
 public:
  virtual ~DialogManager() = default;
  virtual void EndDialog(void* window, intptr_t result) = 0;
};

// Answers what a dialog procedure answers: nonzero when it handled the message. Closing the box
// (caption, Esc, Enter, the Close button) ends it with 1; nothing else is handled.
intptr_t AboutDialogProc(DialogManager& manager, void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

}  // namespace brellin
