// A DDS file read in ranges from a source that does not hold it in memory (a stream, a file, a
// pipe): its headers and any palette first, then the bytes of the one subresource a picture is
// made from, never the levels or images before it. What the shell's thumbnail provider and the
// Qt plug-in read files through; DecodePictureFromRows decodes the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dds/codec.h"

namespace brellin::thumbnail {

// The size of a source that only reading to its end tells (a pipe).
constexpr uint64_t kUnknownSize = UINT64_MAX;

// Where the bytes come from. The offsets asked only grow, so a source that reads forward only
// serves them by passing over the bytes between.
class ByteSource {
 public:
  // The bytes it holds; kUnknownSize until its end is met, when only reading to it tells.
  virtual uint64_t size() const = 0;
  // Up to count bytes from offset into into, *read of them: fewer than count only at the source's
  // end, which may lie before offset. False when the source fails (it keeps the reason for its
  // owner).
  virtual bool Read(uint64_t offset, uint8_t* into, size_t count, size_t* read) = 0;

 protected:
  ~ByteSource() = default;
};

struct StreamedHead {
  dds::TextureInfo info;
  uint64_t fileSize;            // kUnknownSize until the source's end is met
  std::vector<uint8_t> prefix;  // the file's headers and any palette: every byte before its first subresource
};

// The head of the file the source holds. A file that ends early is the codec's kDataTooShort, so
// is a failure of the source.
dds::Status ReadStreamedHead(ByteSource* source, StreamedHead* head);

// The bytes of one subresource into rows, from a source that tells its size: refused above
// maxBytes (kOverLimits), past the file's end or when the source ends or fails first
// (kDataTooShort). Throws std::bad_alloc when the bytes cannot be held; each piece of them is
// allocated only once the source has handed out the last.
dds::Status ReadStreamedRows(ByteSource* source, const StreamedHead& head, const dds::Subresource& which,
                             uint64_t maxBytes, std::vector<uint8_t>* rows);

// The same from a source that may not tell it. One that ends before the bytes' end has told the
// file's size: the head is read again with it, which may take the narrower reading its writer
// meant (see dds::ReadInfo), and the subresource is then taken from the bytes read when they
// hold it.
dds::Status ReadStreamedRows(ByteSource* source, StreamedHead* head, const dds::Subresource& which, uint64_t maxBytes,
                             std::vector<uint8_t>* rows);

}  // namespace brellin::thumbnail
