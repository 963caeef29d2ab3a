#include "desktop/texture.h"

#include <algorithm>

#include "parallel/band_runner.h"

namespace brellin::desktop {

std::string Describe(const dds::Status& status) {
  char text[256];
  dds::DescribeStatus(status, text, sizeof text);
  return text;
}

bool Texture::Open(const std::string& path, std::string* reason) {
  if (!file_.Open(path, reason)) return false;
  if (file_.size() == 0) {
    *reason = "empty file";  // the codec would call no bytes at all a bad argument
    return false;
  }
  const dds::Status status = dds::ReadInfo(file_.data(), file_.size(), file_.size(), &info_);
  if (!status.ok()) {
    *reason = Describe(status);
    return false;
  }
  return true;
}

uint64_t Texture::dataBytes() const {
  dds::SubresourceRange first{};
  if (!dds::LocateSubresource(file_.data(), file_.size(), file_.size(), {}, &first).ok()) return 0;
  return std::min<uint64_t>(info_.endOffset, file_.size()) - first.offset;
}

bool Texture::hasAlpha() const {
  return info_.alphaMode == dds::AlphaMode::kStraight || info_.alphaMode == dds::AlphaMode::kPremultiplied ||
         info_.alphaMode == dds::AlphaMode::kCustom;
}

bool Texture::Locate(const dds::Subresource& which, dds::SubresourceRange* range, std::string* reason) const {
  const dds::Status status = dds::LocateSubresource(file_.data(), file_.size(), file_.size(), which, range);
  if (!status.ok()) *reason = Describe(status);
  return status.ok();
}

bool Texture::Decode(const dds::Subresource& which, Picture* picture, std::string* reason) const {
  dds::SubresourceRange range{};
  if (!Locate(which, &range, reason)) return false;
  // The codec caps a subresource at kMaxDecodedBytes; its Decode refuses anything larger before
  // this allocation could matter, but the range is checked first so no refused file allocates.
  if (range.offset + range.bytes > file_.size()) {
    *reason = Describe(dds::Fail(dds::StatusCode::kDataTooShort, range.offset + range.bytes, file_.size()));
    return false;
  }
  Picture decoded;
  decoded.width = range.width;
  decoded.height = range.height;
  decoded.rgba.resize(size_t{range.width} * range.height * 4);
  const dds::PixelSink sink{decoded.rgba.data(), static_cast<ptrdiff_t>(range.width) * 4, range.width,
                            range.height, dds::PixelLayout::kRgba};
  const dds::Status status = dds::Decode(file_.data(), file_.size(), which, sink, &parallel::TheBandRunner());
  if (!status.ok()) {
    *reason = Describe(status);
    return false;
  }
  *picture = std::move(decoded);
  return true;
}

}  // namespace brellin::desktop
