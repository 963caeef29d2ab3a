/*
 * Prints the benchmark's results to standard output, as aligned tables to read and as
 * tab-separated lines for other programs. Both forms draw on the same small helpers for ratios,
 * speed and excess, so their figures agree. A row with failure text is printed without figures.
 */
#include "bench/report.h"

#include <cstdio>

namespace bench {

namespace {

// Below 1 means faster than the baseline: 30 ms against 40 ms gives 0.75. A missing baseline gives
// 0, which the table shows as "-" and the tab-separated form as 0.0000.
double Ratio(const TimedRow& row) { return row.baselineMs > 0 ? row.timing.medianMs / row.baselineMs : 0; }
double FreshRatio(const TimedRow& row) {
  return row.freshBaselineMs > 0 ? row.timing.medianMs / row.freshBaselineMs : 0;
}

double MegapixelsPerSecond(const TimedRow& row) {
  // The median is turned into seconds first: 12 megapixels in 40 ms are 300 a second. A median of
  // 0 gives 0 instead of a division by zero.
  return row.timing.medianMs > 0 ? row.megapixels / (row.timing.medianMs / 1e3) : 0;
}

double MiB(int64_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

// What the peak takes beyond the surface and, where it is budgeted, the file. A peak of 70 MB with
// a 64 MB surface and a 4 MB file is 2 MB over, or 6 MB with the file left out. Negative when the
// peak stays under the budget.
int64_t Excess(const MemoryRow& row) {
  return row.peakBytes - row.surfaceBytes - (row.fileInBudget ? row.fileBytes : 0);
}

}  // namespace

void PrintTimedTable(const std::vector<TimedRow>& rows) {
  std::printf("%-44s %10s %10s %10s %5s %9s  %-30s %8s %8s\n", "case", "median ms", "min ms", "max ms", "runs",
              "MP/s", "baseline", "ratio", "fresh");
  for (const TimedRow& row : rows) {
    if (!row.failure.empty()) {
      std::printf("%-44s %s\n", row.name.c_str(), ("failed: " + row.failure).c_str());
      continue;
    }
    std::printf("%-44s %10.3f %10.3f %10.3f %5d %9.1f  %-30s", row.name.c_str(), row.timing.medianMs,
                row.timing.minMs, row.timing.maxMs, row.timing.runs, MegapixelsPerSecond(row),
                row.baseline.empty() ? "-" : row.baseline.c_str());
    if (row.baselineMs > 0) {
      std::printf(" %7.2fx", Ratio(row));
    } else {
      // Eight characters wide, like the seven digits and "x" of a ratio, so the columns stay in
      // line.
      std::printf(" %8s", "-");
    }
    if (row.freshBaselineMs > 0) {
      std::printf(" %7.2fx\n", FreshRatio(row));
    } else {
      std::printf(" %8s\n", "-");
    }
  }
}

void PrintMemoryTable(const std::vector<MemoryRow>& rows) {
  std::printf("%-44s %11s %11s %11s %11s %11s %11s\n", "peak memory of opening", "surface MiB", "file MiB",
              "budget MiB", "peak MiB", "kept MiB", "excess MiB");
  for (const MemoryRow& row : rows) {
    if (!row.failure.empty()) {
      std::printf("%-44s %s\n", row.name.c_str(), ("failed: " + row.failure).c_str());
      continue;
    }
    // The same sum that Excess subtracts; if one changes the other must too, or the peak less the
    // budget no longer matches the last column.
    const int64_t budget = row.surfaceBytes + (row.fileInBudget ? row.fileBytes : 0);
    std::printf("%-44s %11.2f %11.2f %11.2f %11.2f %11.2f %11.3f%s\n", row.name.c_str(), MiB(row.surfaceBytes),
                MiB(row.fileBytes), MiB(budget), MiB(row.peakBytes), MiB(row.retainedBytes), MiB(Excess(row)),
                row.peakIsTheOpens ? "" : "  (peak not reset: upper bound)");
  }
}

// The first field tells the kinds of line apart: build, time or memory. Failed rows fill the
// missing figures with "-", so a time line has ten fields and a memory line seven in either case.
// The reason for a failure is left to the tables, and memory is given in bytes, not MiB.
void PrintTsv(const std::string& build, const std::vector<TimedRow>& timed, const std::vector<MemoryRow>& memory) {
  std::printf("build\t%s\n", build.c_str());
  for (const TimedRow& row : timed) {
    if (!row.failure.empty()) {
      std::printf("time\t%s\t-\t-\t-\t-\t-\t%s\t-\t-\n", row.name.c_str(), row.baseline.c_str());
      continue;
    }
    std::printf("time\t%s\t%.4f\t%.4f\t%.4f\t%d\t%.2f\t%s\t%.4f\t%.4f\n", row.name.c_str(), row.timing.medianMs,
                row.timing.minMs, row.timing.maxMs, row.timing.runs, MegapixelsPerSecond(row), row.baseline.c_str(),
                Ratio(row), FreshRatio(row));
  }
  for (const MemoryRow& row : memory) {
    if (!row.failure.empty()) {
      std::printf("memory\t%s\t-\t-\t-\t-\t-\n", row.name.c_str());
      continue;
    }
    std::printf("memory\t%s\t%lld\t%lld\t%lld\t%lld\t%lld\n", row.name.c_str(),
                static_cast<long long>(row.surfaceBytes), static_cast<long long>(row.fileBytes),
                static_cast<long long>(row.peakBytes), static_cast<long long>(row.retainedBytes),
                static_cast<long long>(Excess(row)));
  }
}

}  // namespace bench
