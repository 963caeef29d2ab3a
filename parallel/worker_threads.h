// Threads for the band runner's workers, with small stacks: a 32-bit host's address space is
// precious. Every thread started is joined before the call that started it returns, so none
// outlives it (a host may unload the module right after).
#pragma once

#include <cstdint>

namespace brellin::parallel {

constexpr uint32_t kWorkerStackBytes = 256 * 1024;

using WorkerEntry = void (*)(void* argument);

class WorkerThreads {
 public:
  using Handle = void*;
  // Starts entry(argument) on a new thread; false when no thread could be made.
  virtual bool Start(WorkerEntry entry, void* argument, Handle* handle) = 0;
  // Waits for a started thread to end and lets it go.
  virtual void Join(Handle handle) = 0;

 protected:
  ~WorkerThreads() = default;
};

// The system's threads (pthreads, or the C runtime's threads on Windows).
WorkerThreads& SystemThreads();

}  // namespace brellin::parallel
