// Which files `brellin convert` reads and where each PNG goes: a file given by name lands in the
// output folder by its name (or at OUT.png when it is the only input); a folder's DDS files keep
// their place below the folder, the whole tree with --recursive.
#pragma once

#include <string>
#include <vector>

namespace brellin::desktop {

struct ConvertJob {
  std::string input;
  std::string output;
};

struct ConvertPlan {
  std::vector<ConvertJob> jobs;
  std::vector<std::string> folders;  // to create before the jobs run, parents first
  std::vector<ConvertJob> missing;   // inputs that could not be listed, with the reason as output
};

// False with the reason when the request itself is wrong (bad usage).
bool PlanConversion(const std::vector<std::string>& inputs, const std::string& output, bool recursive,
                    ConvertPlan* plan, std::string* reason);

}  // namespace brellin::desktop
