// A DDS file read from the stream Explorer hands over: its head, and then only the headers, the
// palette and the one subresource a thumbnail is made from, never the larger levels before it
// (thumbnail/streamed_level.h reads them; this is the stream's side).
#pragma once

#include <objidl.h>

#include <cstdint>
#include <vector>

#include "dds/codec.h"
#include "thumbnail/streamed_level.h"

namespace brellin::shell {

struct StreamedLevel {
  thumbnail::StreamedHead head;  // the information, the file's size, the headers and any palette
  dds::Subresource which;
  std::vector<uint8_t> rows;     // the chosen subresource's bytes
};

// The level of the first image a thumbnail of size pixels is made from (thumbnail/thumbnail_size.h).
// A failure HRESULT when the stream cannot be read or the codec refuses the file; *level is then
// unspecified. Throws std::bad_alloc when the level's bytes cannot be held.
HRESULT ReadThumbnailLevel(IStream* stream, uint32_t size, StreamedLevel* level);

}  // namespace brellin::shell
