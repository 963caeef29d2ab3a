#include <windows.h>
#include <psapi.h>

#include "bench/process_memory.h"

namespace bench {

// Wine answers with the Linux process's own resident set and its high-water mark.
ResidentMemory ReadResidentMemory() {
  ResidentMemory memory;
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
    memory.currentBytes = int64_t(counters.WorkingSetSize);
    memory.peakBytes = int64_t(counters.PeakWorkingSetSize);
  }
  return memory;
}

// Windows has no call that lowers the peak working set; trimming the working set
// (EmptyWorkingSet) would only make the open fault its pages back in.
bool ResetPeakResident() { return false; }

}  // namespace bench
