#include "desktop/convert_command.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "desktop/convert_plan.h"
#include "desktop/interrupt_watch.h"
#include "desktop/memory_budget.h"
#include "desktop/output_file.h"
#include "desktop/picture_png.h"
#include "desktop/png_writer.h"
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
  BudgetShare(const BudgetShare&) = delete;
  BudgetShare& operator=(const BudgetShare&) = delete;

 private:
  MemoryBudget* budget_;
  uint64_t bytes_;
};

void ConvertOne(const ConvertJob& job, const ConvertOptions& options, MemoryBudget* budget, Progress* progress) {
  std::string reason;
  // An existing output is kept before any decoding is spent on it.
  std::error_code error;
  if (!options.force && std::filesystem::exists(std::filesystem::symlink_status(job.output, error))) {
    progress->Kept(job.output);
    return;
  }
  Texture texture;
  dds::Subresource which;
  dds::SubresourceRange range{};
  if (!texture.Open(job.input, &reason) || !ToSubresource(options.selection, texture.info(), &which, &reason) ||
      !texture.Locate(which, &range, &reason)) {
    progress->Failed(job.input, reason);
    return;
  }
  const BudgetShare share(budget, DecodedBytes(options.pixels, range.width, range.height));
  Picture picture;
  if (!DecodeConverted(texture, which, options.pixels, &picture, &reason)) {
    progress->Failed(job.input, reason);
    return;
  }
  std::vector<uint8_t> storage;
  const PngImage png = PictureImage(picture, options.keepAlpha && texture.hasAlpha(), &storage);
  switch (WriteFileWhole(job.output, options.force,
                         [&](FILE* out, std::string* why) { return WritePng(png, options.level, out, why); },
                         &reason)) {
    case WriteResult::kWritten:
      progress->Converted(job.input, job.output);
      break;
    case WriteResult::kKept:
      progress->Kept(job.output);
      break;
    case WriteResult::kFailed:
      progress->Failed(job.input, reason);
      break;
  }
}

}  // namespace

int RunConvert(const ConvertOptions& options) {
  ConvertPlan plan;
  std::string reason;
  if (!PlanConversion(options.inputs, options.output, options.recursive, &plan, &reason)) {
    std::fprintf(stderr, "brellin: %s\n", reason.c_str());
    return 2;
  }
  for (const ConvertJob& job : plan.jobs) {  // a pixel option that does not suit a file is a wrong request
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
  Progress progress(plan.jobs.size() + plan.missing.size(), isatty(STDOUT_FILENO) == 1);
  for (const ConvertJob& missing : plan.missing) progress.Failed(missing.input, missing.output);
  for (const std::string& folder : plan.folders) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
      std::fprintf(stderr, "brellin: cannot create %s: %s\n", folder.c_str(), error.message().c_str());
      return 1;
    }
  }

  unsigned jobs = options.jobs != 0 ? options.jobs : parallel::UsableHardwareThreads();
  jobs = static_cast<unsigned>(std::min<size_t>(jobs, std::max<size_t>(1, plan.jobs.size())));
  const InterruptWatch interrupt;
  MemoryBudget budget(kDecodedBudget);
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < plan.jobs.size() && !interrupt.interrupted(); i = next++) {
      ConvertOne(plan.jobs[i], options, &budget, &progress);
    }
  };
  std::vector<std::thread> workers;
  for (unsigned i = 1; i < jobs; ++i) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  progress.Finish();
  if (interrupt.interrupted()) {
    std::fprintf(stderr, "brellin: interrupted: the files written are whole, the rest not started\n");
    return 130;
  }
  return progress.failed() == 0 ? 0 : 1;
}

}  // namespace brellin::desktop
