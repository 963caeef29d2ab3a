// `brellin thumbnail`: a small PNG of a file's first image for file managers, from the smallest
// mip level that still covers the size (thumbnail/thumbnail_size.h), box filtered to fit. It
// follows convert's rules: OUT must be a .png (or - for standard output), its folder is made
// when missing, and an OUT that was there before is kept unless --force.
#pragma once

#include <cstdint>
#include <string>

namespace brellin::desktop {

struct ThumbnailOptions {
  std::string input;
  std::string output;
  uint32_t size = 256;
  bool force = false;
};

// 0 when the thumbnail was written or kept, 1 when the file was refused (nothing written), 2 on
// bad usage.
int RunThumbnail(const ThumbnailOptions& options);

}  // namespace brellin::desktop
