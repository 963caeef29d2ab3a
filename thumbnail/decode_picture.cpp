#include "thumbnail/decode_picture.h"

#include <utility>

#include "parallel/band_runner.h"

namespace brellin::thumbnail {

namespace {

// Whether the caller holds the subresource whole: heldBytes from the file's byte heldFrom on.
dds::Status CheckHeld(const dds::SubresourceRange& range, uint64_t heldFrom, size_t heldBytes) {
  if (range.offset < heldFrom || !dds::RangeWithin(range.offset - heldFrom, range.bytes, heldBytes)) {
    return dds::Fail(dds::Outcome::kDataTooShort, dds::RangeEnd(range.offset, range.bytes), heldFrom + heldBytes);
  }
  return dds::kOk;
}

// The picture of a subresource the caller holds whole: its range checked before anything is
// allocated, then decoded into place.
template <typename DecodeInto>
dds::Status DecodeHeld(const dds::SubresourceRange& range, uint64_t heldFrom, size_t heldBytes, Picture* picture,
                       DecodeInto decodeInto) {
  const dds::Status held = CheckHeld(range, heldFrom, heldBytes);
  if (!held.ok()) return held;
  Picture decoded;
  decoded.width = range.width;
  decoded.height = range.height;
  decoded.rgba.resize(size_t{range.width} * range.height * 4);
  const dds::PixelSink sink{decoded.rgba.data(), static_cast<ptrdiff_t>(range.width) * 4, range.width, range.height,
                            dds::PixelLayout::kRgba};
  const dds::Status status = decodeInto(sink);
  if (status.ok()) *picture = std::move(decoded);
  return status;
}

}  // namespace

dds::Status DecodePicture(const uint8_t* data, size_t size, uint64_t fileSize, const dds::Subresource& which,
                          Picture* picture) {
  dds::SubresourceRange range{};
  const dds::Status located = dds::LocateSubresource(data, size, fileSize, which, &range);
  if (!located.ok()) return located;
  return DecodeHeld(range, 0, size, picture, [&](const dds::PixelSink& sink) {
    return DecodePictureInto(data, size, fileSize, which, sink);
  });
}

dds::Status DecodePictureInto(const uint8_t* data, size_t size, uint64_t fileSize, const dds::Subresource& which,
                              const dds::PixelSink& sink) {
  dds::SubresourceRange range{};
  dds::Status status = dds::LocateSubresource(data, size, fileSize, which, &range);
  if (status.ok()) status = CheckHeld(range, 0, size);
  if (!status.ok()) return status;
  // Decoded from their place in data under the file size they were located with.
  return dds::DecodeRows(data, size, fileSize, which, 0, range.rowCount, data + range.offset, sink,
                         &parallel::TheBandRunner());
}

dds::Status DecodePictureFromRows(const uint8_t* prefix, size_t prefixSize, uint64_t fileSize,
                                  const dds::Subresource& which, const uint8_t* rows, size_t rowsSize,
                                  Picture* picture) {
  dds::SubresourceRange range{};
  const dds::Status located = dds::LocateSubresource(prefix, prefixSize, fileSize, which, &range);
  if (!located.ok()) return located;
  return DecodeHeld(range, range.offset, rowsSize, picture, [&](const dds::PixelSink& sink) {
    return DecodePictureFromRowsInto(prefix, prefixSize, fileSize, which, rows, rowsSize, sink);
  });
}

dds::Status DecodePictureFromRowsInto(const uint8_t* prefix, size_t prefixSize, uint64_t fileSize,
                                      const dds::Subresource& which, const uint8_t* rows, size_t rowsSize,
                                      const dds::PixelSink& sink) {
  dds::SubresourceRange range{};
  dds::Status status = dds::LocateSubresource(prefix, prefixSize, fileSize, which, &range);
  if (status.ok()) status = CheckHeld(range, range.offset, rowsSize);
  if (!status.ok()) return status;
  return dds::DecodeRows(prefix, prefixSize, fileSize, which, 0, range.rowCount, rows, sink,
                         &parallel::TheBandRunner());
}

bool HasAlpha(const dds::TextureInfo& info) {
  return info.alphaMode == dds::AlphaMode::kStraight || info.alphaMode == dds::AlphaMode::kPremultiplied ||
         info.alphaMode == dds::AlphaMode::kCustom;
}

}  // namespace brellin::thumbnail
