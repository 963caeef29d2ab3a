// A DDS file as the tool sees it: what the codec says it holds, and one subresource decoded to
// RGBA. Every refusal comes back as the codec's own reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dds/codec.h"
#include "dds/dds_header.h"
#include "desktop/mapped_file.h"
#include "desktop/selection.h"
#include "thumbnail/picture.h"

namespace brellin::desktop {

using thumbnail::Picture;

class Texture {
 public:
  bool Open(const std::string& path, std::string* reason);

  const dds::TextureInfo& info() const { return info_; }
  // The headers as the file has them, read by the codec.
  const dds::Container& container() const { return container_; }
  StoredFaces storedFaces() const;
  const uint8_t* bytes() const { return file_.data(); }
  uint64_t fileBytes() const { return file_.size(); }
  // The bytes of all subresources: from the first one's start to the last one's end.
  uint64_t dataBytes() const;
  // The alpha channel carries something: straight, premultiplied or custom.
  bool hasAlpha() const;

  bool Locate(const dds::Subresource& which, dds::SubresourceRange* range, std::string* reason) const;
  bool Decode(const dds::Subresource& which, Picture* picture, std::string* reason) const;
  // The codec's RGBA floats (dds::PixelLayout::kRgbaFloat), width × height × 4.
  bool DecodeFloats(const dds::Subresource& which, std::vector<float>* rgba, uint32_t* width, uint32_t* height,
                    std::string* reason) const;

 private:
  MappedFile file_;
  dds::TextureInfo info_{};
  dds::Container container_{};
};

std::string Describe(const dds::Status& status);

}  // namespace brellin::desktop
