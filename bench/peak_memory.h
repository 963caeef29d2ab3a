// Peak memory of one opening, measured in a fresh process so nothing the benchmark did before
// (allocator caches, earlier images) hides in the figure, and with no allocation hooks: the
// system's resident-memory counters (process_memory.h), with the peak reset just before opening
// where the system can.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

struct MemoryProbe {
  bool ok = false;
  std::string problem;
  int64_t peakGrowthBytes = 0;   // peak resident set during the open, less the set just before
  int64_t retainedBytes = 0;     // resident set after the open, less the set just before
  bool peakIsTheOpens = false;   // false when the peak may be an earlier one: the figure is an upper bound
};

// The child's side: loads the plug-in, warms it up on a 4x4 image made from the file's header,
// then (fromMemory: after reading the file into memory) measures one IDP_OpenImage. Prints one
// line for the parent. Answers the process exit status.
int RunMemoryProbeChild(const std::string& pluginPath, const std::string& filePath, bool fromMemory);

// The parent's side: runs this program again as a child with the probe options.
MemoryProbe ProbeOpening(const std::string& pluginPath, const std::string& filePath, bool fromMemory);

// The option that selects the child's side.
constexpr const char* kProbeOption = "--probe-memory";

}  // namespace bench
