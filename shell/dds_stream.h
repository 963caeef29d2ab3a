// A DDS file read from the stream Explorer hands over: its head first, and then only up to the
// end of the one subresource a thumbnail is made from, never the whole of a large file.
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
  std::vector<uint8_t> bytes;  // the file from its start to the chosen level's end
};

// The level of the first image a thumbnail of size pixels is made from (thumbnail/thumbnail_size.h).
// A failure HRESULT when the stream cannot be read or the codec refuses the file; *level is then
// unspecified. Throws std::bad_alloc when the level's bytes cannot be held.
HRESULT ReadThumbnailLevel(IStream* stream, uint32_t size, StreamedLevel* level);

}  // namespace brellin::shell
