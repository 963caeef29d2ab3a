// What the platform's own calls cost in one opening and page decode, timed apart from the
// plug-in so that its own share can be told: starting and joining one job's workers, the first
// lock of a new surface (under Windows Direct3D 9 fills a new system-memory surface then, on one
// thread; the Linux build's surfaces are the plug-in's own and have no such call) and its release,
// and a fresh host block of the page's size against a warm one, both written in bands as the page
// decode writes them, so that the difference is what the system's fresh pages cost.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bench/baselines.h"
#include "bench/report.h"

namespace bench {

// Starts and joins workers workers that do nothing, with the plug-in's own thread calls.
TimedRow TimeWorkerStarts(uint32_t workers, const RunSettings& settings);

// Makes a width × height surface of the display's format in system memory, locks and unlocks
// it once, and lets it go, on a device of its own; a failed row where there is no Direct3D.
TimedRow TimeNewSurfaceLock(uint32_t width, uint32_t height, const RunSettings& settings);

// Releases a width × height surface just made and locked once, as closing an image does.
TimedRow TimeSurfaceRelease(uint32_t width, uint32_t height, const RunSettings& settings);

// A zero-filled host block of rows × rowBytes (the plug-in's own allocation), every row written
// in bands on the plug-in's band runner, and freed; with fresh false one block written again and
// again, which is the writing alone.
TimedRow TimeHostBlockWrites(size_t rowBytes, uint32_t rows, bool fresh, const RunSettings& settings);

}  // namespace bench
