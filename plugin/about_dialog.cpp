#include "plugin/about_dialog.h"

namespace brellin {

void ShowAboutDialog(void*) {}

}  // namespace brellin
