/*
 * Reads the monotonic clock and reduces repeated runs of a piece of work to median, fastest and
 * slowest in milliseconds.
 */
#include "bench/timing.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace bench {

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

Timing Measure(int minRuns, double minSeconds, int maxRuns, const std::function<double()>& work) {
  work();
  std::vector<double> seconds;
  double total = 0;
  // maxRuns wins over both minimums. total adds up only the seconds work reports, not its set-up.
  while (int(seconds.size()) < maxRuns && (int(seconds.size()) < minRuns || total < minSeconds)) {
    const double s = work();
    seconds.push_back(s);
    total += s;
  }
  std::sort(seconds.begin(), seconds.end());
  Timing timing;
  timing.runs = int(seconds.size());
  const size_t n = seconds.size();
  // Four runs average the sorted entries 1 and 2.
  const double median = n % 2 == 1 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
  timing.medianMs = median * 1e3;
  timing.minMs = seconds.front() * 1e3;
  timing.maxMs = seconds.back() * 1e3;
  return timing;
}

}  // namespace bench
