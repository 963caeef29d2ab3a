// What the platform's own calls cost in one opening and page decode, timed apart from the
// plug-in so that its own share can be told: starting and joining one job's workers, and the
// first lock of a new surface (under Windows Direct3D 9 fills a new system-memory surface then,
// on one thread; the Linux build's surfaces are the plug-in's own and have no such call).
#pragma once

#include <cstdint>

#include "bench/baselines.h"
#include "bench/report.h"

namespace bench {

// Starts and joins workers workers that do nothing, with the plug-in's own thread calls.
TimedRow TimeWorkerStarts(uint32_t workers, const RunSettings& settings);

// Makes a width × height surface of the display's format in system memory, locks and unlocks
// it once, and lets it go, on a device of its own; a failed row where there is no Direct3D.
TimedRow TimeNewSurfaceLock(uint32_t width, uint32_t height, const RunSettings& settings);

}  // namespace bench
