#include "thumbnail/decode_picture.h"

#include <utility>

#include "parallel/band_runner.h"

namespace brellin::thumbnail {

dds::Status DecodePicture(const uint8_t* data, size_t size, uint64_t fileSize, const dds::Subresource& which,
                          Picture* picture) {
  dds::SubresourceRange range{};
  const dds::Status located = dds::LocateSubresource(data, size, fileSize, which, &range);
  if (!located.ok()) return located;
  // The codec caps a subresource at kMaxDecodedBytes; its Decode refuses anything larger before
  // this allocation could matter, but the range is checked first so no refused file allocates.
  if (range.bytes > size || range.offset > size - range.bytes) {
    const uint64_t end = range.offset + range.bytes;
    return dds::Fail(dds::StatusCode::kDataTooShort, end < range.offset ? UINT64_MAX : end, size);
  }
  Picture decoded;
  decoded.width = range.width;
  decoded.height = range.height;
  decoded.rgba.resize(size_t{range.width} * range.height * 4);
  const dds::PixelSink sink{decoded.rgba.data(), static_cast<ptrdiff_t>(range.width) * 4, range.width, range.height,
                            dds::PixelLayout::kRgba};
  const dds::Status status = dds::Decode(data, size, which, sink, &parallel::TheBandRunner());
  if (!status.ok()) return status;
  *picture = std::move(decoded);
  return status;
}

bool HasAlpha(const dds::ImageInfo& info) {
  return info.alphaMode == dds::AlphaMode::kStraight || info.alphaMode == dds::AlphaMode::kPremultiplied ||
         info.alphaMode == dds::AlphaMode::kCustom;
}

}  // namespace brellin::thumbnail
