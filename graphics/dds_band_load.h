// Loading a DDS file's image into a surface a band of rows at a time: the file is never held
// whole beside the surface, only the headers, the palette and two bands (the one being decoded
// and the next, read meanwhile on a worker when the budget has one).
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/platform.h"

namespace brellin::graphics {

// Bytes a band of the file holds at most (one unit row when a row is larger).
constexpr size_t kFileBandBytes = 2 * 1024 * 1024;

// A file's bytes in order, from where its head ended.
class ByteStream {
 public:
  // False when fewer than bytes are there to read.
  virtual bool Read(uint8_t* into, size_t bytes) = 0;

 protected:
  ~ByteStream() = default;
};

// head holds the file's first headSize bytes (at least the first 148, or the whole file) and
// rest the bytes after them; fileSize is the whole file's size. The surface must have the image's
// size and format 20, 21 or 22. Everything the head tells is checked before the surface is
// locked; a file that ends before the image does, in whatever band, answers kInvalidData.
HResult LoadDdsBandsIntoSurface(Surface* surface, const uint8_t* head, size_t headSize, uint64_t fileSize,
                                ByteStream& rest);

}  // namespace brellin::graphics
