// Reading a DDS file from disk: only its head for the information, and for the load only the
// bytes of the first image, a band at a time (never the mip levels, faces or slices after it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/hresult.h"
#include "graphics/platform.h"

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

// The file opened once: GetInfo answers ReadDdsFileInfo's and LoadSurface LoadDdsFileIntoSurface's
// from one open file and one description of its head. kOutOfMemory alone fails the opening.
graphics::HResult OpenDdsFile(const char* path, ImageFile** file);

// The information call of graphics/dds_surface.h on the file's head and size; kInvalidData as
// ReadFileHead.
graphics::HResult ReadDdsFileInfo(const char* path, ImageFileInfo* info);

// Decodes the file's first image into the whole surface a band at a time (graphics/
// dds_band_load.h), reading no further than the image's end. kInvalidData as ReadFileHead, for a
// file the codec refuses (checked on the head, before the surface is locked) and for one that
// ends before its image does.
graphics::HResult LoadDdsFileIntoSurface(Surface* surface, const char* path);

}  // namespace brellin::graphics
