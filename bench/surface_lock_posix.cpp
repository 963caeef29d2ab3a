/*
 * Supplies the surface timings where there is no Direct3D: nothing is measured, and each row
 * carries its name and the reason in failure, with the timing left at zero.
 */
#include "bench/platform_costs.h"

namespace bench {

TimedRow TimeNewSurfaceLock(uint32_t width, uint32_t height, const RunSettings&) {
  TimedRow row;
  row.name = "new surface " + std::to_string(width) + "x" + std::to_string(height) + " first lock";
  row.failure = "no Direct3D: the plug-in's own surfaces";
  return row;
}

TimedRow TimeSurfaceRelease(uint32_t width, uint32_t height, const RunSettings&) {
  TimedRow row;
  row.name = "release of a locked " + std::to_string(width) + "x" + std::to_string(height) + " surface";
  row.failure = "no Direct3D: the plug-in's own surfaces";
  return row;
}

}  // namespace bench
