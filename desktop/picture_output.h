// One subresource decoded and laid out as the output file that keeps what it holds: a PNG of the
// channels and depth the format has (desktop/png_layout.h), with the sRGB chunk for sRGB formats
// and a text record naming the source, or an OpenEXR file of its unclamped values.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "desktop/convert_pixels.h"
#include "desktop/convert_plan.h"
#include "desktop/png_layout.h"
#include "desktop/texture.h"

namespace brellin::desktop {

struct OutputRequest {
  OutputType type = OutputType::kPng;
  bool keepAlpha = true;
  uint32_t depth = 0;  // 8, 16, or 0 for what the format holds
  PngLevel level = PngLevel::kDefault;
  std::string label;   // the subresource, for the text record: "mip 2, face +Y"
  PixelOptions pixels; // a tone map or a normal map's Z: an 8-bit PNG of the changed pixels
};

class EncodedOutput {
 public:
  bool Write(FILE* out, std::string* reason) const;

 private:
  friend bool EncodeSubresource(const Texture&, const dds::Subresource&, const OutputRequest&, EncodedOutput*,
                                std::string*);
  OutputType type_ = OutputType::kPng;
  PngLevel level_ = PngLevel::kDefault;
  bool alpha_ = true;
  std::string comment_;
  DecodedImage decoded_;
  LaidOutPng png_;
};

// The pixels a subresource's decode holds at once, for the memory budget.
uint64_t DecodedBytes(const dds::SubresourceRange& range, const Texture& texture, const OutputRequest& request);

// False with the codec's reason when the subresource cannot be decoded.
bool EncodeSubresource(const Texture& texture, const dds::Subresource& which, const OutputRequest& request,
                       EncodedOutput* output, std::string* reason);

}  // namespace brellin::desktop
