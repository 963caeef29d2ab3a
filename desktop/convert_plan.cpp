#include "desktop/convert_plan.h"

#include <locale.h>
#include <sys/stat.h>
#include <wctype.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "desktop/texture.h"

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

bool IsDdsName(const std::string& name) { return EndsWithNoCase(name, ".dds"); }

std::string Extension(OutputType type) { return type == OutputType::kExr ? ".exr" : ".png"; }

// "x.dds" -> "x", "x.tar.DDS" -> "x.tar", "x" -> "x".
std::string Stem(const std::string& name) { return IsDdsName(name) ? name.substr(0, name.size() - 4) : name; }

std::string Join(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// One DDS file found, with its place below the output folder (without the extension).
struct Found {
  std::string input;
  std::string relativeStem;
};

// The input folder's own name for --keep-folders: "textures" for "a/textures/", the working
// folder's name for ".", nothing for "/".
std::string FolderName(const std::string& folder) {
  std::error_code error;
  fs::path absolute = fs::absolute(folder, error).lexically_normal();
  if (!absolute.has_filename()) absolute = absolute.parent_path();
  const std::string name = absolute.filename().string();
  return name == "." || name == ".." || name == "/" ? "" : name;
}

class Walker {
 public:
  Walker(bool recursive, ConvertPlan* plan, std::vector<Found>* found)
      : recursive_(recursive), plan_(plan), found_(found) {}

  // Lists folder's DDS files with their place below relative, the tree with --recursive. Links are
  // taken by their own name; a link to a folder is not followed (it may lead out of the tree or
  // into a loop).
  void Walk(const fs::path& folder, const std::string& relative, bool top) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
      plan_->failures.push_back({folder.string(), "cannot read the folder: " + ErrorText(error.value())});
      return;
    }
    std::vector<fs::path> entries;
    for (; !error && it != fs::directory_iterator(); it.increment(error)) entries.push_back(it->path());
    if (error) plan_->failures.push_back({folder.string(), "cannot read the folder: " + ErrorText(error.value())});
    std::sort(entries.begin(), entries.end());
    size_t files = 0, subfolders = 0;
    for (const fs::path& entry : entries) {
      const std::string name = entry.filename().string();
      const fs::file_status own = fs::symlink_status(entry, error);
      if (fs::is_symlink(own)) {
        const fs::file_status target = fs::status(entry, error);
        if (!fs::exists(target)) {
          if (IsDdsName(name)) {
            plan_->failures.push_back({entry.string(), "a link to nothing (" + fs::read_symlink(entry, error).string() + ")"});
          }
        } else if (fs::is_directory(target)) {
          if (recursive_) plan_->notes.push_back(entry.string() + ": a link to a folder, not followed");
        } else if (fs::is_regular_file(target) && IsDdsName(name)) {
          found_->push_back({entry.string(), Join(relative, Stem(name))});
          ++files;
        }
      } else if (fs::is_directory(own)) {
        ++subfolders;
        if (recursive_) Walk(entry, Join(relative, name), false);
      } else if (fs::is_regular_file(own) && IsDdsName(name)) {
        found_->push_back({entry.string(), Join(relative, Stem(name))});
        ++files;
      }
    }
    if (top && !recursive_ && files == 0 && subfolders != 0) {
      plan_->notes.push_back(folder.string() + " holds no DDS files but " + std::to_string(subfolders) +
                             (subfolders == 1 ? " folder" : " folders") + ": --recursive converts the files below it");
    }
  }

 private:
  const bool recursive_;
  ConvertPlan* plan_;
  std::vector<Found>* found_;
};

bool FileFirstImageOnly(const Selection& selection, const dds::TextureInfo& info, const StoredFaces& stored) {
  const auto leftOut = [](const AxisChoice& axis, bool has) { return has && !axis.all && !axis.given; };
  return leftOut(selection.face, stored.cube() && info.faces > 1) || leftOut(selection.item, info.arraySize > 1) ||
         leftOut(selection.slice, info.depth > 1);
}

// Drops every job whose output another input's shares, and says which two they are.
void RefuseClashes(ConvertPlan* plan, bool keepFolders) {
  std::map<std::wstring, size_t> owners;
  std::vector<bool> dropped(plan->jobs.size(), false);
  std::vector<bool> duplicate(plan->jobs.size(), false);
  for (size_t i = 0; i < plan->jobs.size(); ++i) {
    const ConvertJob& job = plan->jobs[i];
    const auto [owner, fresh] = owners.emplace(FoldCase(job.output.relative), i);
    if (fresh) continue;
    const ConvertJob& first = plan->jobs[owner->second];
    if (fs::path(first.input).lexically_normal() == fs::path(job.input).lexically_normal() &&
        first.output.relative == job.output.relative) {
      duplicate[i] = true;  // the same file named twice
      continue;
    }
    const bool sameFolder = fs::path(first.input).parent_path() == fs::path(job.input).parent_path();
    const std::string hint =
        sameFolder || keepFolders ? "rename one of them" : "--keep-folders keeps each input folder's name";
    const std::string both = first.output.path() + " would be written from both " + first.input + " and " + job.input;
    const std::string why = first.output.relative == job.output.relative ? "" : " (names differing only in case are one file on Windows)";
    if (!dropped[owner->second]) plan->failures.push_back({first.input, both + why + ": neither is written; " + hint});
    plan->failures.push_back({job.input, both + why + ": neither is written; " + hint});
    dropped[owner->second] = dropped[i] = true;
  }
  std::vector<ConvertJob> kept;
  for (size_t i = 0; i < plan->jobs.size(); ++i) {
    if (!dropped[i] && !duplicate[i]) kept.push_back(std::move(plan->jobs[i]));
  }
  plan->jobs = std::move(kept);
}

}  // namespace

std::wstring FoldCase(const std::string& name) {
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  std::wstring folded;
  for (size_t i = 0; i < name.size();) {
    const unsigned char lead = static_cast<unsigned char>(name[i]);
    const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 1;
    wchar_t code = lead < 0x80 || length == 1 ? lead : lead & (0x3F >> (length - 1));
    bool valid = i + length <= name.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(name[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = static_cast<wchar_t>((code << 6) | (next & 0x3F));
    }
    if (!valid) code = lead;  // not UTF-8: compared byte by byte
    if (utf8 != nullptr) {
      folded += static_cast<wchar_t>(towlower_l(static_cast<wint_t>(code), utf8));
    } else {
      folded += code < 0x80 ? static_cast<wchar_t>(std::tolower(static_cast<int>(code))) : code;
    }
    i += valid ? length : 1;
  }
  return folded;
}

bool PlanConversion(const ConvertRequest& request, ConvertPlan* plan, std::string* reason) {
  std::error_code error;
  const std::string& output = request.output;
  if (output.empty()) {
    *reason = "-o names no place";
    return false;
  }
  const bool toStdout = output == "-";
  const bool namedFolder = !toStdout && (output.back() == '/' || fs::is_directory(output, error));
  const std::string extension = namedFolder || toStdout ? "" : fs::path(output).extension().string();
  std::string lowered = extension;
  std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](unsigned char c) { return std::tolower(c); });
  if (!extension.empty() && lowered != ".png" && lowered != ".exr") {
    *reason = "-o " + output + ": brellin writes PNG (.png) and OpenEXR (.exr) files; a folder of another name "
              "must exist or be given with a trailing /";
    return false;
  }
  const bool toFile = toStdout || !extension.empty();
  plan->type = lowered == ".exr" || request.type == "exr" ? OutputType::kExr : OutputType::kPng;
  if (!request.type.empty() && !extension.empty() && lowered != "." + request.type) {
    *reason = "-o " + output + " and --type " + request.type + " disagree";
    return false;
  }

  size_t stdinInputs = 0;
  for (const std::string& input : request.inputs) stdinInputs += input == "-";
  if (stdinInputs > 1) {
    *reason = "standard input (-) can be read once";
    return false;
  }
  if (stdinInputs == 1 && !toFile) {
    *reason = "standard input has no name to give its output: use -o OUT.png, -o OUT.exr or -o -";
    return false;
  }
  if (toFile && (request.inputs.size() != 1 || fs::is_directory(request.inputs[0], error))) {
    *reason = "-o " + output + " names one file: give one input file, or a folder as the output";
    return false;
  }

  std::vector<Found> found;
  Walker walker(request.recursive, plan, &found);
  for (const std::string& input : request.inputs) {
    if (input == "-") {
      found.push_back({input, ""});
      continue;
    }
    if (fs::is_directory(input, error)) {
      walker.Walk(input, request.keepFolders ? FolderName(input) : "", true);
      continue;
    }
    const fs::path path(input);
    const std::string folder = request.keepFolders ? FolderName(path.parent_path().empty() ? "." : path.parent_path().string()) : "";
    found.push_back({input, Join(folder, Stem(path.filename().string()))});
  }

  // A single output file: its folder is the root, its name the one given.
  fs::path file(output);
  plan->root = toStdout ? "" : toFile ? (file.parent_path().empty() ? "." : file.parent_path().string()) : output;
  for (const Found& source : found) {
    Texture texture;
    std::vector<SubresourcePick> picks;
    std::string why;
    if (!texture.Open(source.input, &why) ||
        !PickSubresources(request.selection, texture.info(), texture.storedFaces(), &picks, &why)) {
      plan->failures.push_back({source.input, why});
      continue;
    }
    if (FileFirstImageOnly(request.selection, texture.info(), texture.storedFaces())) ++plan->firstImageOnly;
    if (toStdout && picks.size() != 1) {
      *reason = "-o - writes one image: " + std::to_string(picks.size()) + " asked";
      return false;
    }
    for (const SubresourcePick& pick : picks) {
      ConvertJob job;
      job.input = source.input;
      job.pick = pick;
      job.output.toStdout = toStdout;
      job.output.root = plan->root;
      if (toStdout) {
        job.output.relative = "-";
      } else if (toFile) {
        const std::string stem = file.stem().string();
        job.output.relative = picks.size() == 1 ? file.filename().string() : stem + pick.suffix + extension;
      } else {
        job.output.relative = source.relativeStem + pick.suffix + Extension(plan->type);
      }
      struct stat existing {};
      job.existed = !toStdout && lstat(job.output.path().c_str(), &existing) == 0;
      plan->jobs.push_back(std::move(job));
    }
  }
  RefuseClashes(plan, request.keepFolders);
  return true;
}

}  // namespace brellin::desktop
