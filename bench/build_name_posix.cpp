/*
 * Names the Linux build by the size of its pointers.
 */
#include "bench/build_name.h"

namespace bench {

std::string BuildName() { return sizeof(void*) == 4 ? "Linux i386" : "Linux 64-bit"; }

}  // namespace bench
