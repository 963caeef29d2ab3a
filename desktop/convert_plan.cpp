/*
 * Turns the command's inputs into a list of jobs, the folders they need and the inputs that could
 * not be listed, without creating anything on disk. An output ending in .png that is not a folder
 * takes exactly one input file; any other output is a root under which the names are rebuilt. Only
 * a wrong combination of inputs and output makes the plan fail.
 */
#include "desktop/convert_plan.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace brellin::desktop {

namespace fs = std::filesystem;

namespace {

// Only the text is lowered, so the suffix must be given in lower case. The length check keeps the
// backward comparison from running past the start of the text.
bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  return std::equal(suffix.rbegin(), suffix.rend(), text.rbegin(),
                    [](char wanted, char found) { return std::tolower(static_cast<unsigned char>(found)) == wanted; });
}

bool IsDds(const fs::path& path) { return EndsWithNoCase(path.filename().string(), ".dds"); }

std::string PngName(const fs::path& relative) {
  fs::path png = relative;
  png.replace_extension(".png");
  return png.string();
}

}  // namespace

bool PlanConversion(const std::vector<std::string>& inputs, const std::string& output, bool recursive,
                    ConvertPlan* plan, std::string* reason) {
  std::error_code error;
  const bool toFile = EndsWithNoCase(output, ".png") && !fs::is_directory(output, error);
  if (toFile && (inputs.size() != 1 || fs::is_directory(inputs[0], error))) {
    *reason = "-o " + output + " names one PNG file: give one input file, or a folder as the output";
    return false;
  }
  if (toFile) {
    plan->jobs.push_back({inputs[0], output});
    return true;
  }
  const fs::path root(output);
  std::set<std::string> folders{root.string()};
  for (const std::string& input : inputs) {
    // A path that does not exist also lands here and becomes a job, so its failure shows when the
    // job opens it.
    if (!fs::is_directory(input, error)) {
      plan->jobs.push_back({input, (root / PngName(fs::path(input).filename())).string()});
      continue;
    }
    std::vector<fs::path> found;
    const auto options = fs::directory_options::skip_permission_denied;
    if (recursive) {
      for (auto it = fs::recursive_directory_iterator(input, options, error);
           !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_regular_file(error) && IsDds(it->path())) found.push_back(it->path());
      }
    } else {
      for (auto it = fs::directory_iterator(input, options, error); !error && it != fs::directory_iterator();
           it.increment(error)) {
        if (it->is_regular_file(error) && IsDds(it->path())) found.push_back(it->path());
      }
    }
    // Files found before the error still get their jobs below.
    if (error) plan->missing.push_back({input, error.message()});
    // Directory iteration has no defined order; sorting makes the job order repeatable.
    std::sort(found.begin(), found.end());
    for (const fs::path& file : found) {
      // The path below the input folder is kept: with input in and output out, in/a/x.dds becomes
      // out/a/x.png.
      const fs::path relative = fs::relative(file, input);
      const fs::path target = root / PngName(relative);
      // Collects each folder between the file and the root, which is in the set already; the set
      // drops repeats from neighbouring files.
      for (fs::path parent = target.parent_path(); !parent.empty() && parent != root; parent = parent.parent_path()) {
        folders.insert(parent.string());
      }
      plan->jobs.push_back({file.string(), target.string()});
    }
  }
  // std::set orders a parent before its children.
  plan->folders.assign(folders.begin(), folders.end());
  return true;
}

}  // namespace brellin::desktop
