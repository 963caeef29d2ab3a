// A DDS file read from the stream Explorer hands over: its head, and then only the headers, the
// palette and the one subresource a thumbnail is made from, never the larger levels before it.
#pragma once

#include <objidl.h>

#include <cstdint>
#include <vector>

#include "dds/codec.h"

namespace brellin::shell {

struct StreamedLevel {
  dds::ImageInfo info;
  dds::Subresource which;
  uint64_t fileSize;
  std::vector<uint8_t> prefix;  // the file's headers and any palette: every byte before its first subresource
  std::vector<uint8_t> rows;    // the chosen subresource's bytes
};

// The level of the first image a thumbnail of size pixels is made from (thumbnail/thumbnail_size.h).
// A failure HRESULT when the stream cannot be read or the codec refuses the file; *level is then
// unspecified. Throws std::bad_alloc when the level's bytes cannot be held.
HRESULT ReadThumbnailLevel(IStream* stream, uint32_t size, StreamedLevel* level);

}  // namespace brellin::shell
