// A DDS file read from a stream the shell or a WIC program hands over: its headers and palette
// first, then only the bytes of the subresources asked for, never the larger levels before them
// (thumbnail/streamed_level.h reads them; this is the stream's side).
#pragma once

#include <objidl.h>

#include <cstdint>
#include <vector>

#include "dds/codec.h"
#include "thumbnail/streamed_level.h"

namespace brellin::shell {

// What the codec needs of a file before any of its pixels; a stream always tells its size.
using thumbnail::StreamedHead;

struct StreamedLevel : StreamedHead {
  dds::Subresource which;
  std::vector<uint8_t> rows;  // the chosen subresource's bytes
};

// The headers and palette, checked by the codec: a failure HRESULT when the stream cannot be read
// or the codec refuses the file. Throws std::bad_alloc when the prefix cannot be held.
HRESULT ReadStreamHead(IStream* stream, StreamedHead* head);

// count bytes of the stream from offset; a stream that ends before them fails.
HRESULT ReadStreamAt(IStream* stream, uint64_t offset, uint8_t* into, size_t count);

// Where one subresource lies, checked to be held whole by the file and within the codec's cap on a
// decoded level, so that it may be allocated.
HRESULT LocateHeldSubresource(const StreamedHead& head, const dds::Subresource& which, dds::SubresourceRange* range);

// The level of the first image a thumbnail of size pixels is made from (thumbnail/thumbnail_size.h).
// A failure HRESULT when the stream cannot be read or the codec refuses the file; *level is then
// unspecified. Throws std::bad_alloc when the level's bytes cannot be held.
HRESULT ReadThumbnailLevel(IStream* stream, uint32_t size, StreamedLevel* level);

// The whole of one subresource's bytes, located with LocateHeldSubresource.
HRESULT ReadSubresource(IStream* stream, const StreamedHead& head, const dds::Subresource& which,
                        std::vector<uint8_t>* rows);

}  // namespace brellin::shell
