#pragma once

#include <cstdint>

namespace brellin {

// Copies the message of -999, -998 or -997 into the host's buffer (at most 23 bytes with its
// NUL) and answers Ok; every other code answers NoMessage and leaves the buffer alone.
int32_t GetErrorMessage(int32_t code, char* buffer);

}  // namespace brellin
