// What `brellin convert` makes of a subresource's pixels before the PNG: the plain decode, or
// the exposure and tone map of float formats (desktop/tone_map), or a normal map's Z rebuilt
// (desktop/normal_z).
#pragma once

#include <string>

#include "desktop/texture.h"
#include "desktop/tone_map.h"

namespace brellin::desktop {

struct PixelOptions {
  bool normalZ = false;
  ToneOptions tone;
};

// Whether the options make anything but the plain decode.
bool ChangesPixels(const PixelOptions& options);

// Empty when the options suit the file's format, else the usage error naming both.
std::string RefusePixelOptions(const PixelOptions& options, const std::string& file, dds::Format format);

bool DecodeConverted(const Texture& texture, const dds::Subresource& which, const PixelOptions& options,
                     Picture* picture, std::string* reason);

// The decoded bytes a picture of width × height costs while it is made.
uint64_t DecodedBytes(const PixelOptions& options, uint32_t width, uint32_t height);

}  // namespace brellin::desktop
