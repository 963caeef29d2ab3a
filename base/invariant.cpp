#include "base/invariant.h"

#if defined(BRELLIN_CHECK_INVARIANTS)

#include <cstdio>
#include <cstdlib>

namespace brellin::dds {

void InvariantFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace brellin::dds

#endif
