/*
 * Times starting a group of threads that do nothing and joining them all, so the figure is the
 * bare cost of the threads.
 */
#include <string>

#include "bench/platform_costs.h"
#include "parallel/worker_threads.h"

namespace bench {

namespace {

void DoNothing(void*) {}

}  // namespace

TimedRow TimeWorkerStarts(uint32_t workers, const RunSettings& settings) {
  constexpr uint32_t kMostWorkers = 64;
  // Bounded by the handles array below, and before the name is built: a request for 100 is
  // measured and labelled as 64.
  if (workers > kMostWorkers) workers = kMostWorkers;
  TimedRow row;
  row.name = "start+join " + std::to_string(workers) + " workers";
  brellin::parallel::WorkerThreads& threads = brellin::parallel::SystemThreads();
  row.timing = Measure(settings.minRuns, settings.minSeconds, settings.maxRuns, [&] {
    brellin::parallel::WorkerThreads::Handle handles[kMostWorkers];
    const double start = Now();
    uint32_t started = 0;
    while (started < workers && threads.Start(DoNothing, nullptr, &handles[started])) ++started;
    for (uint32_t i = 0; i < started; ++i) threads.Join(handles[i]);
    return Now() - start;
  });
  return row;
}

}  // namespace bench
