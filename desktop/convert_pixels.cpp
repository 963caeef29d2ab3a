#include "desktop/convert_pixels.h"

#include <vector>

#include "desktop/normal_z.h"

namespace brellin::desktop {

namespace {

bool NeedsFloats(const PixelOptions& options) { return options.tone.toneMap || options.tone.exposure != 0; }

}  // namespace

bool ChangesPixels(const PixelOptions& options) { return options.normalZ || NeedsFloats(options); }

std::string RefusePixelOptions(const PixelOptions& options, const std::string& file, dds::Format format) {
  if (options.normalZ && !IsTwoChannel(format)) {
    return "--normal-z takes two-channel formats (BC5, R8G8, R16G16), and " + file + " is " + dds::FormatName(format);
  }
  if (options.tone.toneMap && !IsFloatFormat(format)) {
    return "--tonemap takes floating-point formats (BC6H, the half and single float families, R11G11B10, "
           "R9G9B9E5), and " + file + " is " + dds::FormatName(format);
  }
  return "";
}

bool DecodeConverted(const Texture& texture, const dds::Subresource& which, const PixelOptions& options,
                     Picture* picture, std::string* reason) {
  if (NeedsFloats(options)) {
    std::vector<float> rgba;
    uint32_t width = 0, height = 0;
    if (!texture.DecodeFloats(which, &rgba, &width, &height, reason)) return false;
    ToPicture(rgba, width, height, options.tone, picture);
  } else if (!texture.Decode(which, picture, reason)) {
    return false;
  }
  if (options.normalZ) RebuildNormalZ(picture);
  return true;
}

uint64_t DecodedBytes(const PixelOptions& options, uint32_t width, uint32_t height) {
  return uint64_t{width} * height * (NeedsFloats(options) ? 16 + 4 : 4);
}

}  // namespace brellin::desktop
