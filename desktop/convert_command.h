// `brellin convert`: DDS files and folders to PNG, all cores at once, every failure named and
// the rest converted.
#pragma once

#include <string>
#include <vector>

#include "desktop/convert_pixels.h"
#include "desktop/png_writer.h"
#include "desktop/selection.h"

namespace brellin::desktop {

struct ConvertOptions {
  std::vector<std::string> inputs;
  std::string output;
  bool recursive = false;
  Selection selection;
  bool keepAlpha = true;
  unsigned jobs = 0;  // 0: one per core
  bool force = false;
  PngLevel level = PngLevel::kDefault;
  PixelOptions pixels;
};

// 0 when every file was converted or kept, 1 when any failed, 2 when the request is wrong, 130
// when interrupted.
int RunConvert(const ConvertOptions& options);

}  // namespace brellin::desktop
