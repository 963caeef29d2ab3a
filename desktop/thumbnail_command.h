// `brellin thumbnail`: a small PNG of a file's first image for file managers, from the smallest
// mip level that still covers the size, so a large texture with mips decodes only a small level.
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

// The level to shrink from: the smallest whose longest side is at least size, else level 0.
uint32_t ThumbnailSourceLevel(uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t size);

}  // namespace brellin::desktop
