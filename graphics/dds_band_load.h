// Loading a DDS file's image into a surface a band of rows at a time: the file is never held
// whole beside the surface, only the headers, the palette and one band for each thread at work.
// Each thread reads its band from the file and decodes it, so reading one band overlaps
// decoding the others and the copies out of the file cache spread over the threads too.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dds/codec.h"
#include "graphics/platform.h"

namespace brellin::graphics {

// The bands' buffers together, at most (each still holds one unit row when a row is larger).
constexpr size_t kFileBandBudgetBytes = 8 * 1024 * 1024;
constexpr size_t kMostFileBandBytes = 2 * 1024 * 1024;

// A file's bytes, read at any offset and from several threads at once.
class ByteStream {
 public:
  // False when fewer than bytes are there to read at offset.
  virtual bool ReadAt(uint64_t offset, uint8_t* into, size_t bytes) = 0;

 protected:
  ~ByteStream() = default;
};

// head holds the file's first headSize bytes (at least the first 148, or the whole file) and
// file all of them; fileSize is the whole file's size. The surface must have the image's
// size and format 20, 21 or 22. Everything the head tells is checked before the surface is
// locked; a file that ends before the image does, in whatever band, answers kInvalidData.
HResult LoadDdsBandsIntoSurface(Surface* surface, const uint8_t* head, size_t headSize, uint64_t fileSize,
                                ByteStream& file);

// The same for a head already described by dds::ReadInfo (image), as an opened file keeps it.
HResult LoadDdsBandsIntoSurface(Surface* surface, const uint8_t* head, size_t headSize, uint64_t fileSize,
                                const dds::TextureInfo& image, ByteStream& file);

}  // namespace brellin::graphics
