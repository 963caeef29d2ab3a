#include "dds/dds_image.h"

namespace brellin::dds {

namespace {

void MarkPremultiplied(ImageDescription* description) {
  PixelFormatInfo& format = description->format;
  format.premultiplied = ReadAlphaMode(description->container, format.format) == AlphaMode::kPremultiplied;
}

}  // namespace

Status DescribeImage(const uint8_t* head, size_t headBytes, uint64_t totalBytes, ImageDescription* description) {
  // A head longer than the file it came from: the file ends before bytes it was said to hold.
  if (headBytes > totalBytes) return Fail(StatusCode::kDataTooShort, headBytes, totalBytes);
  Status status = ReadContainer(head, headBytes, &description->container);
  if (!status.ok()) return status;
  status = ResolvePixelFormat(description->container, &description->format);
  if (status.ok()) status = ComputeLayout(description->container, description->format, totalBytes, &description->layout);
  if (status.ok()) {
    MarkPremultiplied(description);
    return status;
  }
  // The declared reading fails or does not fit; the narrower one its writer meant is taken only
  // when the bytes prove it.
  NarrowReading narrow;
  if (!FindNarrowReading(description->container, &narrow)) return status;
  ImageLayout layout;
  const Status narrowStatus = ComputeLayout(description->container, narrow.format, totalBytes, &layout);
  if (!narrowStatus.ok() || (narrow.wholeFile && layout.firstEnd != totalBytes)) return status;
  description->format = narrow.format;
  description->layout = layout;
  MarkPremultiplied(description);
  return narrowStatus;
}

}  // namespace brellin::dds
