// What `brellin info` shows of a file beyond what the codec reads: the header's fields as
// written (the codec reads its own, dds::Container; the pitch or linear size and the tag a known
// writer leaves in the reserved words it skips), every mip level's size and place, and warnings
// where the header promises more than the file holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/texture.h"

namespace brellin::desktop {

struct RawHeader {
  uint32_t pitchOrLinearSize = 0;
  std::string writer;  // "NVIDIA Texture Tools 2.0.8", "ImageMagick", "GIMP-DDS", or empty
};

// The file holds the 128-byte header: Texture::Open has checked it.
RawHeader ReadRawHeader(const Texture& texture);

struct LevelPlace {
  uint32_t mip = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t depth = 0;
  uint64_t offset = 0;  // of the level's first byte in the file (of the first image)
  uint64_t bytes = 0;   // all its slices
  bool held = false;    // the file holds it whole
};

// The levels of the first image, in file order.
std::vector<LevelPlace> LevelPlaces(const Texture& texture);

// "the header names 255 mip levels; a 1 x 1 image has 1", "the header promises 2,147,483,647
// slices; the file holds 3 of level 0".
std::vector<std::string> HeaderWarnings(const Texture& texture, const std::vector<LevelPlace>& levels);

}  // namespace brellin::desktop
