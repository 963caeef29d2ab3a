#include "parallel/worker_budget.h"

#include <atomic>
#include <bitset>
#include <cstdlib>
#include <thread>

#include "dds/band_work.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#endif

namespace brellin::parallel {

namespace {

// The processors the process may run on, not the machine's: a process held to 2 of 16 cores
// (taskset, a container's cpuset, a host that sets its affinity) that ran 16 threads would have
// them take turns. Where the system cannot tell, the machine's count.
uint32_t CountUsableThreads() {
#if defined(_WIN32)
  DWORD_PTR process = 0, system = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
    return static_cast<uint32_t>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
  }
#elif defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<uint32_t>(CPU_COUNT(&set));
#endif
  return std::thread::hardware_concurrency();
}

uint32_t ReadThreadsPerJob() {
  const uint32_t hardware = UsableHardwareThreads();
  const char* cap = std::getenv("BRELLIN_THREADS");
  if (cap == nullptr || *cap == '\0') return hardware;
  char* end = nullptr;
  const long value = std::strtol(cap, &end, 10);
  if (*end != '\0' || value < 1) return hardware;
  return static_cast<uint32_t>(value) < hardware ? static_cast<uint32_t>(value) : hardware;
}

std::atomic<uint32_t> workersHeld{0};
std::atomic<uint32_t> peakHeld{0};

}  // namespace

uint32_t UsableHardwareThreads() {
  static const uint32_t threads = [] {
    const uint32_t count = CountUsableThreads();
    if (count == 0) return uint32_t{1};
    return count < dds::kMostBandThreads ? count : dds::kMostBandThreads;
  }();
  return threads;
}

uint32_t ThreadsPerJob() {
  static const uint32_t threads = ReadThreadsPerJob();
  return threads;
}

uint32_t TakeWorkers(uint32_t wanted) {
  const uint32_t budget = UsableHardwareThreads() - 1;
  uint32_t held = workersHeld.load(std::memory_order_relaxed);
  uint32_t taken = 0;
  do {
    const uint32_t free = held < budget ? budget - held : 0;
    taken = wanted < free ? wanted : free;
    if (taken == 0) return 0;
  } while (!workersHeld.compare_exchange_weak(held, held + taken, std::memory_order_acq_rel));
  uint32_t peak = peakHeld.load(std::memory_order_relaxed);
  while (held + taken > peak && !peakHeld.compare_exchange_weak(peak, held + taken, std::memory_order_relaxed)) {
  }
  return taken;
}

void ReturnWorkers(uint32_t count) {
  if (count != 0) workersHeld.fetch_sub(count, std::memory_order_acq_rel);
}

uint32_t PeakWorkersHeld() { return peakHeld.load(std::memory_order_relaxed); }

}  // namespace brellin::parallel
