// A DDS file as the tool sees it: what the codec says it holds, and one subresource decoded to
// RGBA. Every refusal comes back as the codec's own reason.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "dds/codec.h"
#include "desktop/mapped_file.h"

namespace brellin::desktop {

// Leaves new bytes unset: the codec writes every pixel of a decoded level, and zeroing a
// 4096 × 4096 level first would add a tenth to its decode.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) {}
  template <typename U>
  void construct(U* place) {
    ::new (static_cast<void*>(place)) U;
  }
  template <typename U, typename... Args>
  void construct(U* place, Args&&... args) {
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};

struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t, UninitializedAllocator<uint8_t>> rgba;  // width × height × 4, rows top to bottom
};

class Texture {
 public:
  bool Open(const std::string& path, std::string* reason);

  const dds::ImageInfo& info() const { return info_; }
  uint64_t fileBytes() const { return file_.size(); }
  // The bytes of all subresources: from the first one's start to the last one's end.
  uint64_t dataBytes() const;
  // The alpha channel carries something: straight, premultiplied or custom.
  bool hasAlpha() const;

  bool Locate(const dds::Subresource& which, dds::SubresourceRange* range, std::string* reason) const;
  bool Decode(const dds::Subresource& which, Picture* picture, std::string* reason) const;

 private:
  MappedFile file_;
  dds::ImageInfo info_{};
};

std::string Describe(const dds::Status& status);

}  // namespace brellin::desktop
