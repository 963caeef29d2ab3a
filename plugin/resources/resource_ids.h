// Resource identifiers shared by the resource script and the code that loads the resources.
// Plain #defines: the resource compiler reads this file too.
#pragma once

#define BRELLIN_IDI_ICON 101
#define BRELLIN_IDD_ABOUT 102
