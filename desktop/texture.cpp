#include "desktop/texture.h"

#include <algorithm>
#include <utility>

#include "parallel/band_runner.h"
#include "thumbnail/decode_picture.h"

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
  dds::Status status = dds::ReadInfo(file_.data(), file_.size(), file_.size(), &info_);
  if (status.ok()) status = dds::ReadContainer(file_.data(), file_.size(), &container_);
  if (!status.ok()) {
    *reason = Describe(status);
    return false;
  }
  return true;
}

StoredFaces Texture::storedFaces() const {
  StoredFaces stored;
  const bool dx10Cube = container_.hasDx10 && (container_.dx10.miscFlag & dds::kMiscTextureCube) != 0;
  const bool legacyCube = !container_.hasDx10 && (container_.header.caps2 & dds::kCaps2CubeMap) != 0;
  for (uint8_t face = 0; face < 6; ++face) {
    // The six face bits follow one another from +X's.
    const uint32_t bit = dds::kCaps2CubeFaces & ~(dds::kCaps2CubeFaces - 1);
    if (dx10Cube || (legacyCube && (container_.header.caps2 & (bit << face)) != 0)) stored.faces.push_back(face);
  }
  // A cube map flag without faces is read as one plain image.
  if (stored.faces.size() != info_.faces) stored.faces.clear();
  return stored;
}

uint64_t Texture::dataBytes() const { return std::min<uint64_t>(info_.endOffset, file_.size()) - info_.pixelsOffset; }

bool Texture::hasAlpha() const { return thumbnail::HasAlpha(info_); }

bool Texture::Locate(const dds::Subresource& which, dds::SubresourceRange* range, std::string* reason) const {
  const dds::Status status = dds::LocateSubresource(file_.data(), file_.size(), file_.size(), which, range);
  if (!status.ok()) *reason = Describe(status);
  return status.ok();
}

bool Texture::Decode(const dds::Subresource& which, Picture* picture, std::string* reason) const {
  const dds::Status status = thumbnail::DecodePicture(file_.data(), file_.size(), file_.size(), which, picture);
  if (!status.ok()) *reason = Describe(status);
  return status.ok();
}

bool Texture::DecodeFloats(const dds::Subresource& which, std::vector<float>* rgba, uint32_t* width,
                           uint32_t* height, std::string* reason) const {
  dds::SubresourceRange range{};
  if (!Locate(which, &range, reason)) return false;
  // Checked before the four floats a pixel are allocated.
  if (!dds::RangeWithin(range.offset, range.bytes, file_.size())) {
    *reason = Describe(dds::Fail(dds::Outcome::kDataTooShort, dds::RangeEnd(range.offset, range.bytes), file_.size()));
    return false;
  }
  rgba->resize(size_t{range.width} * range.height * 4);
  const dds::PixelSink sink{reinterpret_cast<uint8_t*>(rgba->data()), static_cast<ptrdiff_t>(range.width) * 16,
                            range.width, range.height, dds::PixelLayout::kRgbaFloat};
  const dds::Status status = dds::Decode(file_.data(), file_.size(), which, sink, &parallel::TheBandRunner());
  if (!status.ok()) *reason = Describe(status);
  *width = range.width;
  *height = range.height;
  return status.ok();
}

}  // namespace brellin::desktop
