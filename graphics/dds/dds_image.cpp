#include "graphics/dds/dds_image.h"

namespace brellin::dds {

graphics::HResult DescribeImage(const uint8_t* head, size_t headBytes, uint64_t totalBytes,
                                ImageDescription* description) {
  if (headBytes > totalBytes) return graphics::kInvalidData;
  graphics::HResult result = ReadContainer(head, headBytes, &description->container);
  if (!graphics::Succeeded(result)) return result;
  result = ResolvePixelFormat(description->container, &description->format);
  if (graphics::Succeeded(result)) {
    result = ComputeLayout(description->container, description->format, totalBytes, &description->layout);
  }
  // The declared reading fails or does not fit; the narrower one its writer meant is taken only
  // when the bytes prove it.
  NarrowReading narrow;
  if (!graphics::Succeeded(result) && FindNarrowReading(description->container, &narrow)) {
    description->format = narrow.format;
    result = ComputeLayout(description->container, description->format, totalBytes, &description->layout);
    if (graphics::Succeeded(result) && narrow.wholeFile && description->layout.endOffset != totalBytes) {
      result = graphics::kInvalidData;
    }
  }
  return result;
}

}  // namespace brellin::dds
