// The codec stays free of threads: a caller that has them hands Decode a runner, which may run
// the bands of one job on several threads at once. The codec's bands never share a byte of output.
#pragma once

#include <cstdint>

namespace brellin::dds {

// The most threads one job may run on, the calling thread counted: a job may keep as many of
// anything, one for each thread, and a runner never numbers a thread at or above it. A 32-bit
// host's address space has room for few stacks; more threads would not pay anyway.
constexpr uint32_t kMostBandThreads = 64;

// Does the rows [begin, end) of a job on thread number thread, below the runner's Threads().
// No two bands run on one thread number at once, so a job may keep one buffer a thread.
using BandWork = void (*)(void* context, uint32_t thread, uint32_t begin, uint32_t end);

class BandRunner {
 public:
  // Calls work on bands that together cover [0, rows) once each, in any order and on any thread,
  // and returns once all of them have run. bytesPerRow is what one row writes: the measure a
  // runner judges whether a job is worth more than the calling thread by. A job of rows rows runs
  // on threads numbered below the lesser of Threads() and rows.
  virtual void Run(uint32_t rows, uint64_t bytesPerRow, BandWork work, void* context) const = 0;

  // The most threads any job runs on, 1 to kMostBandThreads.
  virtual uint32_t Threads() const = 0;

 protected:
  ~BandRunner() = default;
};

}  // namespace brellin::dds
