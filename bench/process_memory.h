// This process's resident memory as the system counts it: the resident set on Linux
// (/proc/self/status), the working set on Windows (GetProcessMemoryInfo).
#pragma once

#include <cstdint>

namespace bench {

struct ResidentMemory {
  int64_t currentBytes = -1;  // -1 when the system does not say
  int64_t peakBytes = -1;     // the most since the process started or the last reset
};

ResidentMemory ReadResidentMemory();

// Starts the peak afresh from the current figure. False where the system cannot: Windows keeps
// the peak working set for the process's whole life.
bool ResetPeakResident();

}  // namespace bench
