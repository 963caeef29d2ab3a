// `brellin convert`: DDS files and folders to PNG or OpenEXR, all cores at once, every output
// planned before the first is written, every failure named and the rest converted.
#pragma once

#include <cstdint>

#include "desktop/convert_pixels.h"
#include "desktop/convert_plan.h"
#include "desktop/png_writer.h"

namespace brellin::desktop {

struct ConvertOptions {
  ConvertRequest request;
  bool keepAlpha = true;
  uint32_t depth = 0;  // bits a PNG sample: 8, 16, or 0 for what the format holds
  unsigned jobs = 0;   // 0: one per core
  bool force = false;
  PngLevel level = PngLevel::kDefault;
  PixelOptions pixels;
};

// 0 when every file was converted or kept, 1 when any failed, 2 when the request is wrong, 130
// when interrupted.
int RunConvert(const ConvertOptions& options);

}  // namespace brellin::desktop
