#include "desktop/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace brellin::desktop {

namespace {

constexpr int kMostBarWidth = 30;

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// The terminal's columns, asked at each draw so a resized window is followed.
size_t TerminalColumns(FILE* stream) {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

// The end of a long name, which tells files apart: "…/deep/bc7.dds".
std::string Tail(const std::string& text, size_t room) {
  if (text.size() <= room) return text;
  if (room <= 3) return std::string(room, '.');
  return "..." + text.substr(text.size() - (room - 3));
}

}  // namespace

Progress::Progress(size_t total, bool terminal, FILE* lines)
    : total_(total), terminal_(terminal), lines_(lines), start_(std::chrono::steady_clock::now()) {
  if (terminal_) {
    std::lock_guard<std::mutex> lock(mutex_);
    DrawBarLocked(true);
  }
}

void Progress::Started(const std::string& input) {
  std::lock_guard<std::mutex> lock(mutex_);
  current_ = input;
  // The first file is shown at once: the bar says from the start what it works on.
  if (terminal_) DrawBarLocked(!shownFile_);
}

void Progress::Converted(const std::string& input, const std::string& output) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++converted_;
  if (terminal_) {
    DrawBarLocked(false);
  } else {
    std::fprintf(lines_, "converted %s -> %s\n", input.c_str(), output.c_str());
  }
}

void Progress::Kept(const std::string& output) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++kept_;
  if (terminal_) {
    DrawBarLocked(false);
  } else {
    std::fprintf(lines_, "kept %s (it was there before; --force replaces it)\n", output.c_str());
  }
}

void Progress::Failed(const std::string& input, const std::string& reason) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++failed_;
  if (terminal_) ClearBarLocked();
  std::fflush(lines_);
  std::fprintf(stderr, "brellin: %s: %s\n", input.c_str(), reason.c_str());
  if (terminal_) DrawBarLocked(true);
}

void Progress::Note(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (terminal_) ClearBarLocked();
  std::fflush(lines_);
  std::fprintf(stderr, "brellin: %s\n", text.c_str());
  if (terminal_) DrawBarLocked(true);
}

void Progress::DrawBarLocked(bool now) {
  const auto clock = std::chrono::steady_clock::now();
  const size_t done = converted_ + kept_ + failed_;
  // Redrawn at most 20 times a second, and always for the last file.
  if (!now && done != total_ && Seconds(clock - lastDraw_) < 0.05) return;
  lastDraw_ = clock;
  const double elapsed = Seconds(clock - start_);
  const double rate = elapsed > 0 ? done / elapsed : 0;
  const double left = rate > 0 ? (total_ - done) / rate : 0;
  char counts[64], speed[64], remaining[64];
  std::snprintf(counts, sizeof counts, "%zu/%zu files", done, total_);
  std::snprintf(speed, sizeof speed, "  %.1f files/s", rate);
  std::snprintf(remaining, sizeof remaining, "  %.0f s left", left);
  // One column short of the width: a line that fills it wraps on some terminals. The counts
  // always, then what fits of the rest: the rate, the time left, the bar, the file at hand.
  const size_t columns = TerminalColumns(lines_) - 1;
  std::string line = counts;
  for (const char* piece : {speed, remaining}) {
    if (line.size() + std::strlen(piece) <= columns) line += piece;
  }
  const size_t barRoom = columns > line.size() + 3 ? columns - line.size() - 3 : 0;
  if (barRoom >= 10) {
    const size_t width = std::min<size_t>(kMostBarWidth, barRoom);
    const size_t filled = total_ == 0 ? width : width * done / total_;
    line = "[" + std::string(filled, '#') + std::string(width - filled, '.') + "] " + line;
  }
  if (done != total_ && !current_.empty() && line.size() + 12 <= columns) {
    line += "  " + Tail(current_, columns - line.size() - 2);
    shownFile_ = true;
  }
  if (line.size() > columns) line.resize(columns);
  std::fprintf(lines_, "\r%s\033[K", line.c_str());
  std::fflush(lines_);
}

void Progress::ClearBarLocked() {
  std::fprintf(lines_, "\r\033[K");
  std::fflush(lines_);
}

void Progress::Finish(const std::string& note) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (terminal_) ClearBarLocked();
  const double elapsed = Seconds(std::chrono::steady_clock::now() - start_);
  std::fprintf(lines_, "%zu converted, %zu kept, %zu failed of %zu files in %.2f s%s\n", converted_, kept_, failed_,
               total_, elapsed, note.c_str());
  std::fflush(lines_);
}

}  // namespace brellin::desktop
