// The decoded pixels all workers may hold at once. Each level may be up to the codec's 1 GiB
// cap, so one per core could ask for more memory than the machine has; a worker waits here until
// its level fits, and a level alone always fits.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace brellin::desktop {

class MemoryBudget {
 public:
  explicit MemoryBudget(uint64_t bytes) : limit_(bytes) {}

  void Acquire(uint64_t bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] { return held_ == 0 || held_ + bytes <= limit_; });
    held_ += bytes;
  }

  void Release(uint64_t bytes) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      held_ -= bytes;
    }
    ready_.notify_all();
  }

 private:
  const uint64_t limit_;
  uint64_t held_ = 0;
  std::mutex mutex_;
  std::condition_variable ready_;
};

}  // namespace brellin::desktop
