#pragma once

namespace brellin {

// Shows the modal About box over the host's window and returns when it has closed.
void ShowAboutDialog(void* hostWindow);

}  // namespace brellin
