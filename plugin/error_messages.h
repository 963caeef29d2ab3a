#pragma once

#include <cstdint>

namespace brellin {

// The message of -999, -998 or -997 (at most 23 bytes with its NUL); null for every other code.
const char* ErrorMessage(int32_t code);

}  // namespace brellin
