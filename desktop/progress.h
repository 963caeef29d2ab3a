// What `brellin convert` shows while it works: on a terminal one bar redrawn in place from the
// start (files done of total, rate, time left, the file at hand), never wider than the terminal
// so it never wraps; otherwise one plain line per file, for logs and pipes. Failures always go to
// the error stream with their reason. Safe to call from every worker.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <string>

namespace brellin::desktop {

class Progress {
 public:
  // lines: where the plain lines and the summary go (standard error when the output itself is
  // standard output); terminal: draw the bar there instead.
  Progress(size_t total, bool terminal, FILE* lines);

  void Started(const std::string& input);
  void Converted(const std::string& input, const std::string& output);
  void Kept(const std::string& output);
  void Failed(const std::string& input, const std::string& reason);
  void Note(const std::string& text);
  // Clears the bar and prints the summary, with the note that ends it, if any.
  void Finish(const std::string& note);

  size_t failed() const { return failed_; }

 private:
  void DrawBarLocked(bool now);
  void ClearBarLocked();

  std::mutex mutex_;
  const size_t total_;
  const bool terminal_;
  FILE* const lines_;
  size_t converted_ = 0;
  size_t kept_ = 0;
  size_t failed_ = 0;
  std::string current_;
  bool shownFile_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace brellin::desktop
