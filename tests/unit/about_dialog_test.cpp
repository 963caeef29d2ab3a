#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "plugin/about_dialog_proc.h"

namespace {

using brellin::AboutDialogProc;

// Stands in for the dialog manager and remembers each EndDialog call.
class RecordingDialogManager final : public brellin::DialogManager {
 public:
  void EndDialog(void* window, intptr_t result) override { calls.emplace_back(window, result); }
  std::vector<std::pair<void*, intptr_t>> calls;
};

int windowObject;
void* const kWindow = &windowObject;

uintptr_t CommandParameter(uint32_t notification, uint32_t command) {
  return static_cast<uintptr_t>((notification << 16) | command);
}

struct MessageCase {
  const char* what;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  intptr_t answer;
  bool ends;
};

TEST(AboutDialogProc, EndsOnCloseOkAndCancelOnlyAndAnswersAsADialogProcedure) {
  constexpr uint32_t kButtonClicked = 0, kButtonSetFocus = 6, kAccelerator = 1;
  const MessageCase cases[] = {
      // The caption's close button and Alt+F4 arrive as WM_CLOSE: ended, default handling not stopped.
      {"close", brellin::kMessageClose, 0, 0, 0, true},
      // Enter (IDOK), Esc and the Close button (IDCANCEL), whatever the notification code.
      {"ok clicked", brellin::kMessageCommand, CommandParameter(kButtonClicked, 1), 0, 1, true},
      {"cancel clicked", brellin::kMessageCommand, CommandParameter(kButtonClicked, 2), 0x1234, 1, true},
      {"ok from accelerator", brellin::kMessageCommand, CommandParameter(kAccelerator, 1), 0, 1, true},
      {"cancel on focus", brellin::kMessageCommand, CommandParameter(kButtonSetFocus, 2), 0, 1, true},
      {"cancel, high code 0xFFFF", brellin::kMessageCommand, CommandParameter(0xFFFF, 2), 0, 1, true},
      // Other commands, including ones whose low byte or whole value only looks like 1 or 2.
      {"command 0", brellin::kMessageCommand, CommandParameter(kButtonClicked, 0), 0, 0, false},
      {"command 3", brellin::kMessageCommand, CommandParameter(kButtonClicked, 3), 0, 0, false},
      {"command 0x0102", brellin::kMessageCommand, CommandParameter(kButtonClicked, 0x0102), 0, 0, false},
      {"command 0xFFFF", brellin::kMessageCommand, CommandParameter(kButtonClicked, 0xFFFF), 0, 0, false},
      // Everything else, the first message included: the dialog manager's defaults apply.
      {"init dialog", brellin::kMessageInitDialog, 0, 0, 0, false},
      {"destroy", 0x0002, 0, 0, 0, false},
      {"paint", 0x000F, 0, 0, 0, false},
      {"key down Esc", 0x0100, 0x1B, 0, 0, false},
      {"system command close", 0x0112, 0xF060, 0, 0, false},
      {"close number as wParam", 0x0000, brellin::kMessageClose, 0, 0, false},
      {"command's wParam on another message", 0x0112, CommandParameter(0, 2), 0, 0, false},
  };
  for (const MessageCase& c : cases) {
    RecordingDialogManager manager;
    EXPECT_EQ(AboutDialogProc(manager, kWindow, c.message, c.wParam, c.lParam), c.answer) << c.what;
    if (c.ends) {
      ASSERT_EQ(manager.calls.size(), 1u) << c.what;
      EXPECT_EQ(manager.calls[0].first, kWindow) << c.what;
      EXPECT_EQ(manager.calls[0].second, 1) << c.what;
    } else {
      EXPECT_TRUE(manager.calls.empty()) << c.what;
    }
  }
}

}  // namespace
