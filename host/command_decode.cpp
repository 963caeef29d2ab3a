#include <cstdio>

#include "host/commands.h"

namespace host {

int RunDecode(const PluginApi&, int, char**) {
  std::fprintf(stderr, "brellin-host: not available yet\n");
  return 2;
}

}  // namespace host
