#include "dds/codec.h"

#include "dds/dds_image.h"
#include "dds/dds_rows.h"
#include "dds/dds_tiles.h"
#include "dds/float_controls.h"
#include "dds/format_table.h"

namespace brellin::dds {

namespace {

Status Describe(const uint8_t* head, size_t headSize, uint64_t fileSize, ImageDescription* description) {
  if (head == nullptr || headSize == 0) return Fail(StatusCode::kBadArgument);
  return DescribeImage(head, headSize, fileSize, description);
}

Status Place(const ImageDescription& description, const Subresource& which, uint64_t* offset, LevelLayout* level) {
  return LocateSubresource(description.layout, description.format, SubresourceIndex{which.mip, which.image, which.slice},
                           offset, level);
}

}  // namespace

Status ReadInfo(const uint8_t* head, size_t headSize, uint64_t fileSize, ImageInfo* info) {
  if (info == nullptr) return Fail(StatusCode::kBadArgument);
  ImageDescription description;
  const Status status = Describe(head, headSize, fileSize, &description);
  if (!status.ok()) return status;
  const ImageLayout& layout = description.layout;
  const Format format = description.format.format;
  *info = ImageInfo{layout.width,
                    layout.height,
                    layout.depth,
                    layout.mipLevels,
                    layout.faces,
                    layout.arraySize,
                    format,
                    ReadAlphaMode(description.container, format),
                    RowOf(format).d3dFormat,
                    description.container.hasDx10,
                    layout.firstEnd,
                    layout.endOffset};
  return kOk;
}

Status LocateSubresource(const uint8_t* head, size_t headSize, uint64_t fileSize, const Subresource& which,
                         SubresourceRange* range) {
  if (range == nullptr) return Fail(StatusCode::kBadArgument);
  ImageDescription description;
  Status status = Describe(head, headSize, fileSize, &description);
  if (!status.ok()) return status;
  uint64_t offset = 0;
  LevelLayout level;
  status = Place(description, which, &offset, &level);
  if (status.ok()) *range = SubresourceRange{offset, level.sliceBytes, level.width, level.height};
  return status;
}

Status Decode(const uint8_t* data, size_t size, const Subresource& which, const PixelSink& sink) {
  ImageDescription description;
  Status status = Describe(data, size, size, &description);
  if (!status.ok()) return status;
  uint64_t offset = 0;
  LevelLayout level;
  status = Place(description, which, &offset, &level);
  if (!status.ok()) return status;
  const uint64_t end = offset > UINT64_MAX - level.sliceBytes ? UINT64_MAX : offset + level.sliceBytes;
  if (end > size) return Fail(StatusCode::kDataTooShort, end, size);
  const uint32_t pixelBytes = BytesPerPixel(sink.layout);
  if (sink.bits == nullptr || sink.width != level.width || sink.height != level.height ||
      sink.pitch < static_cast<int64_t>(sink.width) * pixelBytes) {
    return Fail(StatusCode::kSinkMismatch);
  }
  // BC6H's SSE2 palettes raise the inexact flag; the caller's flags stay as they were.
  const KeepFloatControls keep;
  const uint8_t* palette = description.format.hasPalette ? data + description.layout.paletteOffset : nullptr;
  const uint8_t* pixels = data + offset;
  if (IsBlockDecoder(description.format.decoder)) {
    WriteBlockImage(description.format, level, pixels, sink);
  } else if (!WriteRowImage(description.format, level, pixels, palette, sink)) {
    return UnsupportedFormat(FormatOrigin::kNone, 0);
  }
  return kOk;
}

}  // namespace brellin::dds
