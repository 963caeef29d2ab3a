#include "graphics/dds/dds_image.h"

namespace brellin::dds {

graphics::HResult DescribeImage(const uint8_t* head, size_t headBytes, uint64_t totalBytes,
                                ImageDescription* description) {
  if (headBytes > totalBytes) return graphics::kInvalidData;
  graphics::HResult result = ReadContainer(head, headBytes, &description->container);
  if (!graphics::Succeeded(result)) return result;
  result = ResolvePixelFormat(description->container, &description->format);
  if (!graphics::Succeeded(result)) return result;
  result = ComputeLayout(description->container, description->format, totalBytes, &description->layout);
  // The declared reading does not fit; the narrower one of a grey image's header is taken only
  // when its bytes are there.
  if (!graphics::Succeeded(result) && NarrowLuminanceReading(description->container, &description->format)) {
    result = ComputeLayout(description->container, description->format, totalBytes, &description->layout);
  }
  return result;
}

}  // namespace brellin::dds
