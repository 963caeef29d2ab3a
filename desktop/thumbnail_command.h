// `brellin thumbnail`: a small PNG of a file's first image for file managers, from the smallest
// mip level that still covers the size (thumbnail/thumbnail_size.h), box filtered to fit.
#pragma once

#include <cstdint>
#include <string>

namespace brellin::desktop {

struct ThumbnailOptions {
  std::string input;
  std::string output;
  uint32_t size = 256;
};

// 0 when the thumbnail was written, 1 when the file was refused (nothing written).
int RunThumbnail(const ThumbnailOptions& options);

}  // namespace brellin::desktop
