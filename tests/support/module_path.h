#pragma once

// The shipped module in the build folder, where the tests run.
#if defined(_WIN32)
#define BRELLIN_MODULE_PATH ".\\Brellin.dll"
#else
#define BRELLIN_MODULE_PATH "./libbrellin.so"
#endif
