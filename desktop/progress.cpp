/*
 * Counts finished files by outcome and reports them as they come in. Each public call that changes
 * or prints the counts takes mutex_, so lines from different workers do not mix. The Locked
 * helpers take no lock themselves and expect the caller to hold it, since locking this mutex twice
 * in one thread would be undefined.
 */
#include "desktop/progress.h"

namespace brellin::desktop {

namespace {

constexpr int kBarWidth = 30;

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

}  // namespace

// The clock starts here, so the rate and the final time count from construction.
Progress::Progress(size_t total, bool terminal)
    : total_(total), terminal_(terminal), start_(std::chrono::steady_clock::now()) {}

void Progress::Converted(const std::string& input, const std::string& output) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++converted_;
  if (terminal_) {
    DrawBarLocked();
  } else {
    std::printf("converted %s -> %s\n", input.c_str(), output.c_str());
  }
}

void Progress::Kept(const std::string& output) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++kept_;
  if (terminal_) {
    DrawBarLocked();
  } else {
    std::printf("kept %s (exists; --force replaces it)\n", output.c_str());
  }
}

void Progress::Failed(const std::string& input, const std::string& reason) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++failed_;
  if (terminal_) ClearBarLocked();
  // Empties the buffered output first, so that earlier lines come before this error when both
  // streams go to the same place.
  std::fflush(stdout);
  std::fprintf(stderr, "brellin: %s: %s\n", input.c_str(), reason.c_str());
  if (terminal_) DrawBarLocked();
}

void Progress::DrawBarLocked() {
  const auto now = std::chrono::steady_clock::now();
  // Kept and failed files count as done too, so the bar reaches the total when every file has been
  // reported.
  const size_t done = converted_ + kept_ + failed_;
  // Redrawn at most 20 times a second, and always for the last file.
  if (done != total_ && Seconds(now - lastDraw_) < 0.05) return;
  lastDraw_ = now;
  const double elapsed = Seconds(now - start_);
  // With 10 of 40 files done after 2 s, the rate is 5 files/s and 30 / 5 gives 6 s left. The zero
  // tests here and below avoid dividing by zero.
  const double rate = elapsed > 0 ? done / elapsed : 0;
  const double left = rate > 0 ? (total_ - done) / rate : 0;
  // Multiplied before dividing, as integers: 7 of 20 files gives 210 / 20, so 10 of the 30 cells.
  // An empty run shows a full bar.
  const int filled = total_ == 0 ? kBarWidth : static_cast<int>(kBarWidth * done / total_);
  std::printf("\r[%s%s] %zu/%zu files  %.1f files/s  %.0f s left ", std::string(filled, '#').c_str(),
              std::string(kBarWidth - filled, '.').c_str(), done, total_, rate, left);
  std::fflush(stdout);
}

void Progress::ClearBarLocked() {
  // Returns to the start of the line and erases to its end, so the next text leaves no remains of
  // the bar.
  std::printf("\r\033[K");
  std::fflush(stdout);
}

void Progress::Finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (terminal_) {
    ClearBarLocked();
  }
  const double elapsed = Seconds(std::chrono::steady_clock::now() - start_);
  std::printf("%zu converted, %zu kept, %zu failed of %zu files in %.2f s\n", converted_, kept_, failed_, total_,
              elapsed);
  std::fflush(stdout);
}

}  // namespace brellin::desktop
