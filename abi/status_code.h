#pragma once

#include <cstdint>

namespace brellin {

// Result of every entry point: 0 is success, every failure is negative.
enum StatusCode : int32_t {
  Ok = 0,
  NoMessage = -2,
  LoadRejected = -3,
  ImageError = -6,
  NoSurface = -7,
  DisplayDeviceError = -997,
  NotInitialised = -998,
  InitFailed = -999,
};

}  // namespace brellin
