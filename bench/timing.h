// Repeated timing of one piece of work: median, fastest and slowest run.
#pragma once

#include <functional>

namespace bench {

struct Timing {
  double medianMs = 0;
  double minMs = 0;
  double maxMs = 0;
  int runs = 0;
};

// Seconds on the monotonic clock.
double Now();

// Runs work once to warm caches and the allocator, then at least minRuns times and for at least
// minSeconds (capped at maxRuns). work returns the seconds it measured itself, so set-up and
// clean-up around the timed part stay out of the figure.
Timing Measure(int minRuns, double minSeconds, int maxRuns, const std::function<double()>& work);

}  // namespace bench
