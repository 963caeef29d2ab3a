#include "plugin/refusal_log.h"

#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace brellin {

void LogRefusal(const char* source, const dds::Status& refusal) {
  char reason[160];
  dds::DescribeStatus(refusal, reason, sizeof reason);
  char line[512];
  std::snprintf(line, sizeof line, "Brellin: cannot open %s: %s\n", source != nullptr ? source : "the buffer", reason);
#if defined(_WIN32)
  OutputDebugStringA(line);
#endif
  const char* wanted = std::getenv("BRELLIN_DEBUG_LOG");
  if (wanted != nullptr && *wanted != '\0') {
    std::fputs(line, stderr);
    std::fflush(stderr);
  }
}

}  // namespace brellin
