// What `brellin convert` shows while it works: on a terminal one bar redrawn in place (files done
// of total, rate, time left); otherwise one plain line per file, for logs and pipes. Failures
// always go to the error stream with their reason. Safe to call from every worker.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

namespace brellin::desktop {

class Progress {
 public:
  Progress(size_t total, bool terminal);

  void Converted(const std::string& input, const std::string& output);
  void Kept(const std::string& output);
  void Failed(const std::string& input, const std::string& reason);
  // Clears the bar and prints the summary.
  void Finish();

  size_t failed() const { return failed_; }

 private:
  void DrawBarLocked();
  void ClearBarLocked();

  std::mutex mutex_;
  const size_t total_;
  const bool terminal_;
  size_t converted_ = 0;
  size_t kept_ = 0;
  size_t failed_ = 0;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace brellin::desktop
