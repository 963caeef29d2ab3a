#include "parallel/band_runner.h"

#include <atomic>
#include <cstdlib>

#include "base/float_controls.h"
#include "parallel/worker_budget.h"

namespace brellin::parallel {

namespace {

// Several bands a thread, so that a thread that runs slower (a costlier part of the image, a busy
// core) leaves its last bands to the others.
constexpr uint32_t kBandsPerThread = 4;

struct SharedJob {
  dds::BandWork work;
  void* context;
  uint32_t rows;
  uint32_t bandRows;
  uint32_t bands;
  dds::FloatControls controls;  // the calling thread's
  std::atomic<uint32_t> nextBand{0};
};

// One thread's part of a job: the calling thread is number 0, the workers 1 on.
struct ThreadSeat {
  SharedJob* job;
  uint32_t thread;
};

void TakeBands(SharedJob& job, uint32_t thread) {
  for (;;) {
    const uint32_t band = job.nextBand.fetch_add(1, std::memory_order_relaxed);
    if (band >= job.bands) return;
    const uint32_t begin = band * job.bandRows;
    const uint32_t end = job.rows - begin < job.bandRows ? job.rows : begin + job.bandRows;
    job.work(job.context, thread, begin, end);
  }
}

void RunWorker(void* seat) {
  const ThreadSeat& taken = *static_cast<const ThreadSeat*>(seat);
  // The calling thread's controls, so that a band written here is written as it would be there.
  dds::WriteFloatControls(taken.job->controls);
  TakeBands(*taken.job, taken.thread);
}

uint64_t ReadMinBandBytes() {
  const char* value = std::getenv("BRELLIN_MIN_BAND_BYTES");
  if (value == nullptr || *value == '\0') return kMinBandBytes;
  char* end = nullptr;
  const unsigned long long bytes = std::strtoull(value, &end, 10);
  // Trailing characters, as in "64k", bring back the default.
  return *end == '\0' ? bytes : kMinBandBytes;
}

}  // namespace

ThreadedBandRunner::ThreadedBandRunner(WorkerThreads& threads, uint32_t threadsPerJob, uint64_t minBandBytes)
    : threads_(threads),
      threadsPerJob_(threadsPerJob == 0                     ? 1
                     : threadsPerJob > dds::kMostBandThreads ? dds::kMostBandThreads
                                                             : threadsPerJob),
      minBandBytes_(minBandBytes) {}

void ThreadedBandRunner::Run(uint32_t rows, uint64_t bytesPerRow, dds::BandWork work, void* context) const {
  if (rows == 0) return;
  uint64_t threads = threadsPerJob_;
  if (minBandBytes_ != 0) {
    const uint64_t bands = bytesPerRow * rows / minBandBytes_;
    if (bands < threads) threads = bands;
  }
  if (rows < threads) threads = rows;
  const uint32_t workers = threads > 1 ? TakeWorkers(static_cast<uint32_t>(threads - 1)) : 0;
  if (workers == 0) {
    work(context, 0, 0, rows);
    return;
  }
  SharedJob job;
  job.work = work;
  job.context = context;
  job.rows = rows;
  const uint64_t wantedBands = uint64_t{workers + 1} * kBandsPerThread;
  job.bands = wantedBands < rows ? static_cast<uint32_t>(wantedBands) : rows;
  job.bandRows = (rows + job.bands - 1) / job.bands;
  job.bands = (rows + job.bandRows - 1) / job.bandRows;
  job.controls = dds::ReadFloatControls();

  WorkerThreads::Handle handles[dds::kMostBandThreads - 1];
  ThreadSeat seats[dds::kMostBandThreads - 1];
  uint32_t started = 0;
  while (started < workers) {
    seats[started] = ThreadSeat{&job, started + 1};
    if (!threads_.Start(RunWorker, &seats[started], &handles[started])) break;
    ++started;
  }
  ReturnWorkers(workers - started);
  TakeBands(job, 0);
  for (uint32_t i = 0; i < started; ++i) threads_.Join(handles[i]);
  ReturnWorkers(started);
}

const dds::BandRunner& TheBandRunner() {
  // Built on the first call, so later changes to the environment have no effect.
  static const ThreadedBandRunner runner(SystemThreads(), ThreadsPerJob(), ReadMinBandBytes());
  return runner;
}

}  // namespace brellin::parallel
