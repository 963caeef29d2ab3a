// brellin-bench: times the plug-in through its entry points, loaded by file name as a viewer
// loads it, against plain memory baselines measured in the same run.
//
//   brellin-bench [--plugin PATH] [--inputs DIR] [--match TEXT] [--repeat N] [--min-time SECONDS]
//                 [--only open,memory,decode,peer,platform] [--tsv]
//   brellin-bench --write-inputs DIR     writes the synthetic inputs and stops
//
// Without --inputs the synthetic inputs (every format at 4096x4096 and 256x256) are written to a
// temporary folder and removed afterwards.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bench/baselines.h"
#include "bench/build_name.h"
#include "bench/input_files.h"
#include "bench/peak_memory.h"
#include "bench/platform_costs.h"
#include "bench/plugin_cases.h"
#include "bench/plugin_session.h"
#include "bench/report.h"
#include "parallel/worker_budget.h"

namespace bench {

namespace {

struct Options {
  std::string pluginPath;
  std::string inputsDir;
  std::string writeInputsDir;
  std::vector<std::string> matches;  // empty: every input file
  std::set<std::string> groups = {"open", "memory", "decode", "peer", "platform"};
  bool tsv = false;
  RunSettings settings;
};

// At least 1048576 pixels counts as large: a 1024 x 1024 image qualifies, while a 256 x 256 one
// with its 65536 pixels does not and is timed for opening alone.
constexpr int64_t kLargePixels = 1024 * 1024;

void PrintUsage() {
  std::fprintf(stderr,
               "usage: brellin-bench [--plugin PATH] [--inputs DIR] [--match TEXT,...] [--repeat N] [--min-time SECONDS]\n"
               "                     [--only open,memory,decode,peer,platform] [--tsv]\n"
               "       brellin-bench --write-inputs DIR\n");
}

// An unknown option, or one given last without its value, falls through to the final branch and
// returns false, upon which Main prints the usage and exits with 2. Values set before the failure
// stay in options.
bool ParseOptions(int argc, char** argv, Options* options) {
  // Set before the loop so that --plugin can replace it.
  options->pluginPath = host::DefaultPluginPath(argv[0]);
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--tsv") {
      options->tsv = true;
    } else if (option == "--plugin" && hasValue) {
      options->pluginPath = argv[++i];
    } else if (option == "--inputs" && hasValue) {
      options->inputsDir = argv[++i];
    } else if (option == "--match" && hasValue) {
      std::stringstream list(argv[++i]);
      std::string text;
      while (std::getline(list, text, ',')) options->matches.push_back(text);
    } else if (option == "--write-inputs" && hasValue) {
      options->writeInputsDir = argv[++i];
    } else if (option == "--repeat" && hasValue) {
      options->settings.minRuns = std::atoi(argv[++i]);
      if (options->settings.minRuns < 1) return false;
    } else if (option == "--min-time" && hasValue) {
      options->settings.minSeconds = std::atof(argv[++i]);
    } else if (option == "--only" && hasValue) {
      // The list replaces the default of all groups, and a second --only replaces the first,
      // whereas repeated --match texts add up. A misspelt group is accepted and simply matches
      // nothing.
      options->groups.clear();
      std::stringstream list(argv[++i]);
      std::string group;
      while (std::getline(list, group, ',')) options->groups.insert(group);
    } else {
      return false;
    }
  }
  // Keeps the maximum from falling below the minimum: --repeat 5000 lifts it from 2000 to 5000.
  options->settings.maxRuns = std::max(options->settings.minRuns, options->settings.maxRuns);
  return true;
}

// True when the label contains one of --match's texts, or there are none.
bool Matches(const Options& options, const std::string& label) {
  if (options.matches.empty()) return true;
  return std::any_of(options.matches.begin(), options.matches.end(),
                     [&](const std::string& text) { return label.find(text) != std::string::npos; });
}

std::string SizeText(int32_t width, int32_t height) { return std::to_string(width) + "x" + std::to_string(height); }


// A rectangle of the given size in the middle of the image, clipped to it.
brellin::HostRect CentredRect(int32_t width, int32_t height, int32_t side) {
  // A side of 512 in a 4096-wide image gives left 1792 and right 2304; an image narrower than the
  // side is taken at full width from 0.
  const int32_t w = std::min(side, width), h = std::min(side, height);
  const int32_t left = (width - w) / 2, top = (height - h) / 2;
  return {left, top, left + w, top + h};
}

// Collects the rows of a benchmark session and prints them at the end. File must have seen the
// inputs before Decodes and PlatformCosts run, since it picks the main image both of them work on;
// without a large image they do nothing. It keeps references to the options and the session, so
// both must outlive it.
class Run {
 public:
  Run(const Options& options, const PluginSession& session)
      : options_(options), session_(session), baselines_(options.settings) {}

  // One opening to learn the size, then the measurements the groups ask for. A file that cannot be
  // read or opened leaves a failed row in the table and the run goes on with the next.
  void File(const InputFile& input) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(input.path, 0, &bytes)) {
      plugin_.push_back(FailedRow("open " + input.label, "cannot read the file"));
      return;
    }
    void* handle = nullptr;
    const int32_t status = session_.OpenFromMemory(bytes, &handle);
    int32_t width = 0, height = 0;
    if (status != 0 || !session_.ImageSize(handle, &width, &height)) {
      session_.Close(handle);
      plugin_.push_back(FailedRow("open " + input.label, session_.Describe(status)));
      return;
    }
    session_.Close(handle);
    const double megapixels = double(width) * height / 1e6;
    // Widened before multiplying, as 65536 x 65536 pixels would overflow 32 bits.
    const bool large = int64_t(width) * height >= kLargePixels;
    const std::string size = SizeText(width, height);

    if (Wants("open")) {
      TimedRow row = TimeOpenFromMemory(session_, "open " + input.label + " " + size, bytes, megapixels,
                                        options_.settings);
      Compare(&row, BaselineKind::kMemcpySurface, uint32_t(width), uint32_t(height));
      plugin_.push_back(row);
    }
    if (large && Wants("peer")) {
      peer_.push_back(TimeOpenAndDecodeFromPath(session_, "open+decode " + input.label + " " + size, input.path,
                                                megapixels, options_.settings));
    }
    if (large && Wants("memory")) {
      for (bool fromMemory : {true, false}) Memory(input, bytes.size(), width, height, fromMemory);
    }
    // The first large image is taken for want of better, then gives way to the first large one
    // with bc1 in its label. Once that is found, mainIsBc1_ keeps later files from replacing it.
    if (large && (mainImage_.path.empty() || (input.label.find("bc1") != std::string::npos && !mainIsBc1_))) {
      mainImage_ = input;
      mainIsBc1_ = input.label.find("bc1") != std::string::npos;
    }
  }

  // The page decodes, on one large image: they read the surface, whatever format filled it.
  void Decodes() {
    if (!Wants("decode") || mainImage_.path.empty()) return;
    void* handle = nullptr;
    const int32_t status = session_.OpenFromPath(mainImage_.path, &handle);
    int32_t width = 0, height = 0;
    if (status != 0 || !session_.ImageSize(handle, &width, &height)) {
      plugin_.push_back(FailedRow("decode " + mainImage_.label, session_.Describe(status)));
      session_.Close(handle);
      return;
    }
    const uint32_t w = uint32_t(width), h = uint32_t(height);
    const std::string size = SizeText(width, height);
    const RunSettings& s = options_.settings;

    TimedRow page = TimeDecode(session_, handle, "decode page " + size, nullptr, s);
    // Compare fills a single baseline per row, so the one measurement is copied and shown twice,
    // against packing and against copying.
    TimedRow pageVsCopy = page;
    Compare(&page, BaselineKind::kPackPlain, w, h);
    Compare(&pageVsCopy, BaselineKind::kMemcpyDib, w, h);
    // For the proposals in the report: the wider loop, and huge pages for the fresh block.
    baselines_.Get(BaselineKind::kPackWide, w, h);
    // The returned rows are ignored; Get also stores them, and Print lists the stored baselines.
    baselines_.Get(BaselineKind::kPackFreshHuge, w, h);
    plugin_.push_back(page);
    plugin_.push_back(pageVsCopy);

    const brellin::HostRect crop = CentredRect(width, height, 512);
    TimedRow cropRow = TimeDecode(session_, handle, "decode crop " + SizeText(crop.right - crop.left, crop.bottom - crop.top), &crop, s);
    Compare(&cropRow, BaselineKind::kPackPlain, uint32_t(crop.right - crop.left), uint32_t(crop.bottom - crop.top));
    plugin_.push_back(cropRow);

    TimedRow thumbnail = TimeScaledDecode(session_, handle, "scaled " + size + " to 128x128", nullptr, 128, 128, s);
    // Held against the page decode above instead of a memory baseline; if that decode failed, the
    // time is set to 0.
    thumbnail.baseline = page.name;
    thumbnail.baselineMs = page.failure.empty() ? page.timing.medianMs : 0;
    plugin_.push_back(thumbnail);

    const brellin::HostRect enlarged = CentredRect(width, height, 1024);
    // For a 4096 x 4096 image the crop is 1024 x 1024 and the output 2048 x 2048. The baseline
    // packs as many pixels as the output has, not as the crop has.
    const int32_t ew = 2 * (enlarged.right - enlarged.left), eh = 2 * (enlarged.bottom - enlarged.top);
    TimedRow enlarge = TimeScaledDecode(session_, handle,
                                        "scaled crop " + SizeText(ew / 2, eh / 2) + " to " + SizeText(ew, eh),
                                        &enlarged, ew, eh, s);
    Compare(&enlarge, BaselineKind::kPackPlain, uint32_t(ew), uint32_t(eh));
    plugin_.push_back(enlarge);
    session_.Close(handle);
    // Set only when the decodes have run, so Print leaves out its note about them otherwise.
    decodeImage_ = mainImage_.label;
  }

  // The platform's own calls in an opening and a page decode of the main image: its one new
  // surface and the workers each of the two jobs starts (as many as the plug-in's budget gives).
  void PlatformCosts() {
    if (!Wants("platform") || mainImage_.path.empty()) return;
    void* handle = nullptr;
    int32_t width = 0, height = 0;
    const bool opened = session_.OpenFromPath(mainImage_.path, &handle) == 0 && session_.ImageSize(handle, &width, &height);
    session_.Close(handle);
    if (!opened) return;
    platform_.push_back(TimeNewSurfaceLock(uint32_t(width), uint32_t(height), options_.settings));
    platform_.push_back(TimeSurfaceRelease(uint32_t(width), uint32_t(height), options_.settings));
    platform_.push_back(TimeWorkerStarts(brellin::parallel::ThreadsPerJob() - 1, options_.settings));
    // The page's DIB: 24-bit rows of the main image.
    const size_t dibRowBytes = (size_t(width) * 3 + 3) & ~size_t{3};
    platform_.push_back(TimeHostBlockWrites(dibRowBytes, uint32_t(height), true, options_.settings));
    platform_.push_back(TimeHostBlockWrites(dibRowBytes, uint32_t(height), false, options_.settings));
  }

  void Print() const {
    // The baselines go first, then the platform, plug-in and peer rows, whatever order they were
    // measured in.
    std::vector<TimedRow> all = baselines_.rows();
    all.insert(all.end(), platform_.begin(), platform_.end());
    all.insert(all.end(), plugin_.begin(), plugin_.end());
    all.insert(all.end(), peer_.begin(), peer_.end());
    if (options_.tsv) {
      PrintTsv(BuildName(), all, memory_);
      return;
    }
    PrintTimedTable(all);
    if (!decodeImage_.empty()) std::printf("(decode and scaled cases read the surface of %s)\n", decodeImage_.c_str());
    if (!memory_.empty()) {
      std::printf("\n");
      PrintMemoryTable(memory_);
    }
    std::printf("(build: %s)\n", BuildName().c_str());
  }

 private:
  bool Wants(const char* group) const { return options_.groups.count(group) != 0; }

  // The row's baseline and that baseline's fresh-block twin.
  void Compare(TimedRow* row, BaselineKind kind, uint32_t width, uint32_t height) {
    // Name and time are copied out before the second Get, which may add a row and move the vector
    // this reference points into.
    const TimedRow& baseline = baselines_.Get(kind, width, height);
    row->baseline = baseline.name;
    row->baselineMs = baseline.timing.medianMs;
    const BaselineKind twin = FreshTwin(kind);
    if (twin != kind) row->freshBaselineMs = baselines_.Get(twin, width, height).timing.medianMs;
  }

  static TimedRow FailedRow(const std::string& name, const std::string& why) {
    TimedRow row;
    row.name = name;
    row.failure = why;
    return row;
  }

  // Hands the probe the plug-in's path instead of the open session_. A failed probe still adds a
  // row, with the problem and no figures.
  void Memory(const InputFile& input, size_t fileBytes, int32_t width, int32_t height, bool fromMemory) {
    MemoryRow row;
    row.name = input.label + (fromMemory ? " from memory" : " by path");
    const MemoryProbe probe = ProbeOpening(options_.pluginPath, input.path, fromMemory);
    if (!probe.ok) {
      row.failure = probe.problem;
    } else {
      // The surface holds 4 bytes a pixel (software, or Direct3D 9's in a 24-bit display's
      // format); the host's buffer is not the plug-in's to count when it opens from memory.
      row.surfaceBytes = int64_t(width) * height * 4;
      row.fileBytes = int64_t(fileBytes);
      // Opened by path, the plug-in reads the file itself, so the file's bytes count towards its
      // budget.
      row.fileInBudget = !fromMemory;
      row.peakBytes = probe.peakGrowthBytes;
      row.retainedBytes = probe.retainedBytes;
      row.peakIsTheOpens = probe.peakIsTheOpens;
    }
    memory_.push_back(row);
  }

  const Options& options_;
  const PluginSession& session_;
  Baselines baselines_;
  std::vector<TimedRow> platform_;
  std::vector<TimedRow> plugin_;
  std::vector<TimedRow> peer_;
  std::vector<MemoryRow> memory_;
  InputFile mainImage_;
  bool mainIsBc1_ = false;
  std::string decodeImage_;
};

// A new folder of our own in the system's temporary folder; empty when none can be made.
std::string MakeTemporaryFolder() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path parent = fs::temp_directory_path(error);
  if (error) return {};
  std::random_device seed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path folder = parent / ("brellin-bench-" + std::to_string(seed()));
    // create_directory returns false without an error when the name is already taken, and then
    // another random name is tried; a real error ends the search at once.
    if (fs::create_directory(folder, error)) return folder.string();
    if (error) return {};
  }
  return {};
}

// Only the files the benchmark wrote, then the folder if that left it empty.
void RemoveFolder(const std::string& folder, const std::vector<InputFile>& files) {
  std::error_code ignored;
  // Files go first because remove refuses a folder that still has something in it; errors are
  // dropped, so a leftover never changes the exit code.
  for (const InputFile& file : files) std::filesystem::remove(file.path, ignored);
  std::filesystem::remove(folder, ignored);
}

// Returns 0 on success, 2 for bad options and 1 when the files, the folder or the plug-in cannot
// be used; a probe child passes on its own result. A failed row in the tables does not change the
// code.
int Main(int argc, char** argv) {
  // A memory probe child is recognised by its option and exactly four arguments, and this test has
  // to precede ParseOptions, which does not know that option.
  if (argc == 5 && std::strcmp(argv[1], kProbeOption) == 0) {
    return RunMemoryProbeChild(argv[2], argv[3], std::strcmp(argv[4], "memory") == 0);
  }
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    PrintUsage();
    return 2;
  }
  std::string error;
  if (!options.writeInputsDir.empty()) {
    if (!WriteSyntheticInputs(options.writeInputsDir, &error)) {
      std::fprintf(stderr, "brellin-bench: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }

  std::string temporary;
  std::string folder = options.inputsDir;
  if (folder.empty()) {
    // temporary stays empty when --inputs names a folder, and the clean-up at the end depends on
    // that: a folder of the user's is left alone.
    temporary = folder = MakeTemporaryFolder();
    if (folder.empty()) {
      std::fprintf(stderr, "brellin-bench: cannot make a temporary folder\n");
      return 1;
    }
    if (!WriteSyntheticInputs(folder, &error)) {
      std::fprintf(stderr, "brellin-bench: %s\n", error.c_str());
      // Listed afresh, since the writing may have stopped part way.
      RemoveFolder(temporary, ListDdsFiles(temporary));
      return 1;
    }
  }
  const std::vector<InputFile> inputs = ListDdsFiles(folder);
  if (inputs.empty()) {
    std::fprintf(stderr, "brellin-bench: no .dds files in %s\n", folder.c_str());
    return 1;
  }

  int result = 0;
  {
    // Lives in a block of its own so that the session is destroyed before the temporary files it
    // opened are removed.
    PluginSession session;
    if (!session.Start(options.pluginPath, &error)) {
      std::fprintf(stderr, "brellin-bench: %s\n", error.c_str());
      result = 1;
    } else {
      Run run(options, session);
      for (const InputFile& input : inputs) {
        if (Matches(options, input.label)) run.File(input);
      }
      run.Decodes();
      run.PlatformCosts();
      run.Print();
    }
  }
  // inputs holds every listed file, not just those that --match let through, so the folder can end
  // up empty.
  if (!temporary.empty()) RemoveFolder(temporary, inputs);
  return result;
}

}  // namespace

}  // namespace bench

int main(int argc, char** argv) { return bench::Main(argc, argv); }
