// The codec's band runner, and the page's: a job's rows cut into bands that workers from the
// process's budget (parallel/worker_budget.h) and the calling thread take one at a time. Every
// band writes its own rows, so the bytes are those of the calling thread alone; every worker is
// joined before Run returns. A worker that cannot be made leaves its bands to the others.
#pragma once

#include <cstdint>

#include "dds/band_work.h"
#include "parallel/worker_threads.h"

namespace brellin::parallel {

// Below this many bytes of output a band costs more to hand over than to write. Measured with
// brellin-bench on 256 x 256 images (256 KiB): in bands of 64 KiB a plain copy went from 0.02 to
// 0.16 ms and BC1 stayed even, while BC6H went from 1.0 to 0.46 ms; starting the workers costs
// about a tenth of a millisecond, so a band must hold well over what the costliest format
// writes in that time.
constexpr uint64_t kMinBandBytes = 512 * 1024;

class ThreadedBandRunner final : public dds::BandRunner {
 public:
  // threadsPerJob counts the calling thread and is held to 1..dds::kMostBandThreads; minBandBytes
  // 0 cuts any job of more than one row.
  ThreadedBandRunner(WorkerThreads& threads, uint32_t threadsPerJob, uint64_t minBandBytes);

  void Run(uint32_t rows, uint64_t bytesPerRow, dds::BandWork work, void* context) const override;
  uint32_t Threads() const override { return threadsPerJob_; }

 private:
  WorkerThreads& threads_;
  uint32_t threadsPerJob_;
  uint64_t minBandBytes_;
};

// The system's threads, ThreadsPerJob() of them, bands of kMinBandBytes or more
// (BRELLIN_MIN_BAND_BYTES in the environment sets another least size, for tests and benchmarks).
const dds::BandRunner& TheBandRunner();

}  // namespace brellin::parallel
