// `brellin info`: what each file holds, as text for a person or JSON for scripts.
#pragma once

#include <string>
#include <vector>

namespace brellin::desktop {

struct InfoOptions {
  std::vector<std::string> files;
  bool json = false;
};

// 0 when every file was read, 1 when any was refused.
int RunInfo(const InfoOptions& options);

}  // namespace brellin::desktop
