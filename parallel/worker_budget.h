// The process's one budget of worker threads, shared by every host thread that decodes at once:
// together they never run more workers than the process has hardware threads beside the calling
// ones. BRELLIN_THREADS=N in the environment caps a job at N threads, the calling one included
// (1: the calling thread alone).
#pragma once

#include <cstdint>

namespace brellin::parallel {

// The hardware threads the process may run on (its affinity mask, where the system keeps one),
// at most dds::kMostBandThreads. Read once.
uint32_t UsableHardwareThreads();

// The most threads one job may use, the calling thread included: the hardware threads, capped by
// BRELLIN_THREADS. Read from the environment once.
uint32_t ThreadsPerJob();

// Takes up to wanted workers from the budget (hardware threads less one); returns how many it got.
uint32_t TakeWorkers(uint32_t wanted);
void ReturnWorkers(uint32_t count);

// The most workers ever held at once since the process started, for the tests.
uint32_t PeakWorkersHeld();

}  // namespace brellin::parallel
