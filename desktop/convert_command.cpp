#include "desktop/convert_command.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "desktop/interrupt_watch.h"
#include "desktop/memory_budget.h"
#include "desktop/output_file.h"
#include "desktop/picture_output.h"
#include "desktop/progress.h"
#include "desktop/texture.h"
#include "parallel/worker_budget.h"

namespace brellin::desktop {

namespace {

// Decoded pixels of all workers together: two of the codec's largest levels.
constexpr uint64_t kDecodedBudget = uint64_t{2} << 30;

// Holds a level's bytes of the budget for as long as its pixels live.
class BudgetShare {
 public:
  BudgetShare(MemoryBudget* budget, uint64_t bytes) : budget_(budget), bytes_(bytes) { budget_->Acquire(bytes_); }
  ~BudgetShare() { budget_->Release(bytes_); }
  // A copy would release the same bytes a second time.
  BudgetShare(const BudgetShare&) = delete;
  BudgetShare& operator=(const BudgetShare&) = delete;

 private:
  MemoryBudget* budget_;
  uint64_t bytes_;
};

void ConvertOne(const ConvertJob& job, const ConvertOptions& options, OutputType type, MemoryBudget* budget,
                Progress* progress) {
  // An output that was there before the run is kept before any decoding is spent on it.
  if (job.existed && !options.force) {
    progress->Kept(job.output.path());
    return;
  }
  progress->Started(job.input);
  std::string reason;
  Texture texture;
  dds::SubresourceRange range{};
  if (!texture.Open(job.input, &reason) || !texture.Locate(job.pick.which, &range, &reason)) {
    progress->Failed(job.input, reason);
    return;
  }
  OutputRequest request;
  request.type = type;
  request.keepAlpha = options.keepAlpha;
  request.depth = options.depth;
  request.level = options.level;
  request.label = job.pick.label;
  request.pixels = options.pixels;
  const BudgetShare share(budget, DecodedBytes(range, texture, request));
  EncodedOutput encoded;
  if (!EncodeSubresource(texture, job.pick.which, request, &encoded, &reason)) {
    progress->Failed(job.input, reason);
    return;
  }
  switch (WriteFileWhole(job.output, options.force,
                         [&](FILE* out, std::string* why) { return encoded.Write(out, why); }, &reason)) {
    case WriteResult::kWritten:
      progress->Converted(job.input, job.output.path());
      break;
    case WriteResult::kKept:
      progress->Failed(job.input, job.output.path() + " appeared while it was being written; kept (--force replaces it)");
      break;
    case WriteResult::kFailed:
      progress->Failed(job.input, reason);
      break;
  }
}

}  // namespace

int RunConvert(const ConvertOptions& options) {
  // From the start: a Ctrl-C while the plan is made stops the run before anything is written.
  const InterruptWatch interrupt([] {
    AbandonWritesInFlight();
    static const char kStopped[] = "\nbrellin: stopped at once: the files written are whole, none half-written\n";
    (void)!write(STDERR_FILENO, kStopped, sizeof kStopped - 1);
  });
  ConvertPlan plan;
  std::string reason;
  if (!PlanConversion(options.request, &plan, &reason)) {
    std::fprintf(stderr, "brellin: %s\n", reason.c_str());
    return 2;
  }
  if (ChangesPixels(options.pixels) && (plan.type == OutputType::kExr || options.depth == 16)) {
    std::fprintf(stderr, "brellin: --normal-z, --tonemap and --exposure make 8-bit PNGs; OpenEXR and --depth 16 "
                         "keep the file's own values\n");
    return 2;
  }
  // A pixel option that does not suit a file is a wrong request.
  std::string checked;
  for (const ConvertJob& job : plan.jobs) {
    if (job.input == checked) continue;
    checked = job.input;
    Texture texture;
    std::string why;
    const std::string refusal = texture.Open(job.input, &why)
                                    ? RefusePixelOptions(options.pixels, job.input, texture.info().format)
                                    : "";
    if (!refusal.empty()) {
      std::fprintf(stderr, "brellin: %s\n", refusal.c_str());
      return 2;
    }
  }
  const bool toStdout = options.request.output == "-";
  FILE* lines = toStdout ? stderr : stdout;
  Progress progress(plan.jobs.size() + plan.failures.size(), isatty(fileno(lines)) == 1, lines);
  for (const std::string& note : plan.notes) progress.Note(note);
  for (const PlanFailure& failure : plan.failures) progress.Failed(failure.input, failure.reason);
  if (!plan.root.empty() && !plan.jobs.empty()) {
    std::error_code error;
    std::filesystem::create_directories(plan.root, error);
    if (error) {
      std::fprintf(stderr, "brellin: cannot create %s: %s\n", plan.root.c_str(), ErrorText(error.value()).c_str());
      return 1;
    }
  }

  unsigned jobs = options.jobs != 0 ? options.jobs : parallel::UsableHardwareThreads();
  jobs = static_cast<unsigned>(std::min<size_t>(jobs, std::max<size_t>(1, plan.jobs.size())));
  MemoryBudget budget(kDecodedBudget);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < plan.jobs.size() && !interrupt.interrupted(); i = next++) {
      ConvertOne(plan.jobs[i], options, plan.type, &budget, &progress);
    }
  };
  std::vector<std::thread> workers;
  for (unsigned i = 1; i < jobs; ++i) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  std::string note;
  if (plan.firstImageOnly != 0) {
    note = "; of " + std::to_string(plan.firstImageOnly) + (plan.firstImageOnly == 1 ? " file" : " files") +
           " with more images (cube, array, volume) only the first was written: --all-faces, --all-items, "
           "--all-slices write them all";
  }
  progress.Finish(note);
  if (interrupt.interrupted()) {
    std::fprintf(stderr, "brellin: interrupted: the files written are whole, the rest not started\n");
    return 130;
  }
  return progress.failed() == 0 ? 0 : 1;
}

}  // namespace brellin::desktop
