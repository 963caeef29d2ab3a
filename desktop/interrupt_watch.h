// Ctrl-C, SIGTERM and SIGHUP during a conversion: the files being written are finished and
// renamed, no new one is started, so an interrupted run leaves whole files and no temporary ones.
// A second one stops at once: the temporaries being written are removed and the process ends.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace brellin::desktop {

class InterruptWatch {
 public:
  // Blocks the signals in the calling thread and every thread it starts afterwards; one thread
  // of its own waits for them. stopNow runs on the second signal, before the process exits 130.
  explicit InterruptWatch(std::function<void()> stopNow);
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  bool interrupted() const { return interrupted_; }

 private:
  std::atomic<bool> interrupted_{false};
  std::atomic<bool> done_{false};
  std::function<void()> stopNow_;
  std::thread watcher_;
};

}  // namespace brellin::desktop
