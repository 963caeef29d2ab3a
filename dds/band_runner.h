// The codec stays free of threads: a caller that has them hands Decode a runner, which may run
// the bands of one job on several threads at once. The codec's bands never share a byte of output.
#pragma once

#include <cstdint>

namespace brellin::dds {

// Does the rows [begin, end) of a job.
using BandWork = void (*)(void* context, uint32_t begin, uint32_t end);

class BandRunner {
 public:
  // Calls work on bands that together cover [0, rows) once each, in any order and on any thread,
  // and returns once all of them have run. bytesPerRow is what one row writes: the measure a
  // runner judges whether a job is worth more than the calling thread by.
  virtual void Run(uint32_t rows, uint64_t bytesPerRow, BandWork work, void* context) const = 0;

 protected:
  ~BandRunner() = default;
};

}  // namespace brellin::dds
