// The benchmark's output: one table of timed cases and one of opening's peak memory, as aligned
// text or as tab-separated rows for scripts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/timing.h"

namespace bench {

struct TimedRow {
  std::string name;
  Timing timing;
  double megapixels = 0;    // pixels the case handles, for MP/s
  std::string baseline;     // name of the row this one is compared with; empty for none
  double baselineMs = 0;    // that row's median
  double freshBaselineMs = 0;  // median of the baseline's fresh-block twin; 0 for none
  std::string failure;      // set when the case could not run
};

struct MemoryRow {
  std::string name;
  int64_t surfaceBytes = 0;
  int64_t fileBytes = 0;    // counted in the budget only when the plug-in reads the file itself
  bool fileInBudget = false;
  int64_t peakBytes = 0;
  int64_t retainedBytes = 0;
  bool peakIsTheOpens = true;  // false: an upper bound
  std::string failure;
};

void PrintTimedTable(const std::vector<TimedRow>& rows);
void PrintMemoryTable(const std::vector<MemoryRow>& rows);
// A "build" row first (which build ran), then "time" rows: name, median, min, max, runs, MP/s,
// baseline, ratio, ratio to the fresh twin; "memory" rows: name, surface, file, peak, retained,
// excess, all in bytes. Failures put "-" in the numbers.
void PrintTsv(const std::string& build, const std::vector<TimedRow>& timed, const std::vector<MemoryRow>& memory);

}  // namespace bench
