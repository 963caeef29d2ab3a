#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/hresult.h"

namespace brellin::dds {

// The bytes of a file read from disk.
class FileBytes {
 public:
  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  void Reset(std::unique_ptr<uint8_t[]> bytes, size_t size) {
    bytes_ = std::move(bytes);
    size_ = size;
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_ = 0;
};

// Enough of the file for the image information. kInvalidData when it cannot be read.
graphics::HResult ReadFileHead(const char* path, FileBytes* file);
graphics::HResult ReadWholeFile(const char* path, FileBytes* file);

}  // namespace brellin::dds
