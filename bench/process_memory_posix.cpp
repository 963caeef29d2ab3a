#include <fstream>
#include <string>

#include "bench/process_memory.h"

namespace bench {

ResidentMemory ReadResidentMemory() {
  // Lines such as "VmRSS:   1234 kB".
  ResidentMemory memory;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, 6, "VmRSS:") == 0) memory.currentBytes = std::stoll(line.substr(6)) * 1024;
    if (line.compare(0, 6, "VmHWM:") == 0) memory.peakBytes = std::stoll(line.substr(6)) * 1024;
  }
  return memory;
}

bool ResetPeakResident() {
  // Writing 5 resets the peak resident set to the current one.
  std::ofstream clearRefs("/proc/self/clear_refs");
  clearRefs << "5";
  clearRefs.flush();
  return bool(clearRefs);
}

}  // namespace bench
