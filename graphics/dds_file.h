// Reading a DDS file from disk: only its head for the information, only the bytes the loader
// uses for the load (never the mip levels, faces or slices after the first image).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/hresult.h"

namespace brellin::graphics {

// The first bytes of a file (size() of them) and the file's whole size.
class FileBytes {
 public:
  const uint8_t* data() const { return bytes_.get(); }
  size_t size() const { return size_; }
  uint64_t fileSize() const { return fileSize_; }
  void Reset(std::unique_ptr<uint8_t[]> bytes, size_t size, uint64_t fileSize) {
    bytes_ = std::move(bytes);
    size_ = size;
    fileSize_ = fileSize;
  }

 private:
  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_ = 0;
  uint64_t fileSize_ = 0;
};

// The headers (what ReadImageInfo looks at) and the file's size. kInvalidData when the file
// cannot be opened or read, or is empty.
graphics::HResult ReadFileHead(const char* path, FileBytes* file);

// The file's first bytes up to the end of the image LoadIntoSurface writes. kInvalidData as
// ReadFileHead and for a file the loader refuses (checked on the head, before the allocation),
// kOutOfMemory when the bytes cannot be held.
graphics::HResult ReadFileToLoad(const char* path, FileBytes* file);

}  // namespace brellin::graphics
