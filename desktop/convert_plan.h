// Which files `brellin convert` reads and where each output goes, settled before anything is
// written. A file given by name lands in the output folder by its name as given (a link's own
// name, never its target's), or at OUT.png when it is the only input; a folder's DDS files keep
// their place below the folder, the whole tree with --recursive, and with --keep-folders below a
// folder of the input folder's own name. Each subresource picked adds its suffix
// ("x_face+Y_mip2.png"). Two inputs whose outputs share a name, also one differing only in case,
// are refused both.
#pragma once

#include <string>
#include <vector>

#include "desktop/output_file.h"
#include "desktop/selection.h"

namespace brellin::desktop {

enum class OutputType { kPng, kExr };

struct ConvertRequest {
  std::vector<std::string> inputs;
  std::string output;     // a folder, OUT.png, OUT.exr or "-" for standard output
  std::string type;       // "png", "exr" or empty: from -o's name, else PNG
  bool recursive = false;
  bool keepFolders = false;
  Selection selection;
};

struct ConvertJob {
  std::string input;
  SubresourcePick pick;
  OutputPlace output;
  bool existed = false;  // the output was there before the run
};

struct PlanFailure {
  std::string input;
  std::string reason;
};

struct ConvertPlan {
  OutputType type = OutputType::kPng;
  std::string root;                   // the folder to make before writing; empty for standard output
  std::vector<ConvertJob> jobs;
  std::vector<PlanFailure> failures;  // inputs refused before anything is written
  std::vector<std::string> notes;     // for the user, no failure
  size_t firstImageOnly = 0;          // cubes, arrays and volumes of which only one image goes out
};

// False with the reason when the request itself is wrong (bad usage, status 2).
bool PlanConversion(const ConvertRequest& request, ConvertPlan* plan, std::string* reason);

// A name folded as a case-insensitive file system compares it: "A.png" and "a.PNG" are one file
// on Windows and macOS.
std::wstring FoldCase(const std::string& name);

}  // namespace brellin::desktop
