#include "thumbnail/streamed_level.h"

#include <algorithm>

namespace brellin::thumbnail {

namespace {

// The headers and a palette take a few KiB; more before the first pixel is no file of ours.
constexpr uint64_t kMostPrefixBytes = 64 * 1024;
// A range is taken in pieces of this size, so that a source claiming more than it holds costs no
// more memory than it hands out.
constexpr size_t kReadPieceBytes = size_t{16} << 20;

enum class Took { kAll, kEnded, kFailed };

// Appends count bytes of the source from offset to into, fewer when it ends or fails first.
Took Append(ByteSource* source, uint64_t offset, uint64_t count, std::vector<uint8_t>* into) {
  const size_t start = into->size();
  into->reserve(start + static_cast<size_t>(std::min<uint64_t>(count, kReadPieceBytes)));
  while (into->size() - start < count) {
    const size_t held = into->size();
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(count - (held - start), kReadPieceBytes));
    into->resize(held + piece);
    size_t read = 0;
    const bool ok = source->Read(offset + (held - start), into->data() + held, piece, &read);
    into->resize(held + std::min(read, piece));
    if (!ok) return Took::kFailed;
    if (read < piece) return Took::kEnded;
  }
  return Took::kAll;
}

uint64_t EndOf(const dds::SubresourceRange& range) { return dds::RangeEnd(range.offset, range.bytes); }

dds::Status TooShort(uint64_t needed, uint64_t present) {
  return dds::Fail(dds::Outcome::kDataTooShort, needed, present);
}

// The information of the head's bytes at its file size, and where its first subresource starts;
// the head's information is kept on a refusal.
dds::Status ReadInfoAt(StreamedHead* head, uint64_t* firstOffset) {
  dds::TextureInfo info{};
  dds::Status status = dds::ReadInfo(head->prefix.data(), head->prefix.size(), head->fileSize, &info);
  if (status.ok() && info.pixelsOffset > kMostPrefixBytes) {
    status = dds::Fail(dds::Outcome::kOverLimits, kMostPrefixBytes, info.pixelsOffset);
  }
  *firstOffset = info.pixelsOffset;
  if (status.ok()) head->info = info;
  return status;
}

}  // namespace

dds::Status ReadStreamedHead(ByteSource* source, StreamedHead* head) {
  const uint64_t fileSize = source->size();
  head->fileSize = fileSize;
  head->prefix.clear();
  const uint64_t headBytes = std::min<uint64_t>(fileSize, dds::kHeadBytes);
  Took took = Append(source, 0, headBytes, &head->prefix);
  if (took == Took::kFailed || (took == Took::kEnded && fileSize != kUnknownSize)) {
    return TooShort(headBytes, head->prefix.size());
  }
  if (took == Took::kEnded) head->fileSize = head->prefix.size();
  uint64_t firstOffset = 0;
  dds::Status status = ReadInfoAt(head, &firstOffset);
  if (!status.ok()) return status;
  if (firstOffset <= head->prefix.size()) {
    head->prefix.resize(static_cast<size_t>(firstOffset));
    return dds::kOk;
  }
  // The palette, when there is one, lies between the headers and the first pixel.
  took = Append(source, head->prefix.size(), firstOffset - head->prefix.size(), &head->prefix);
  if (took == Took::kAll) return dds::kOk;
  if (took == Took::kEnded && fileSize == kUnknownSize) {
    head->fileSize = head->prefix.size();
    status = ReadInfoAt(head, &firstOffset);  // the codec's own reason for a file this short
    if (!status.ok()) return status;
  }
  return TooShort(firstOffset, head->prefix.size());
}

namespace {

// The subresource's range and as many of its bytes as the source hands out.
dds::Status ReadRange(ByteSource* source, const StreamedHead& head, const dds::Subresource& which, uint64_t maxBytes,
                      std::vector<uint8_t>* rows, dds::SubresourceRange* range, Took* took) {
  rows->clear();
  const dds::Status status =
      dds::LocateSubresource(head.prefix.data(), head.prefix.size(), head.fileSize, which, range);
  if (!status.ok()) return status;
  // The range is the codec's, checked against the file's size before anything is allocated.
  if (range->bytes > maxBytes) return dds::Fail(dds::Outcome::kOverLimits, maxBytes, range->bytes);
  if (EndOf(*range) > head.fileSize) return TooShort(EndOf(*range), head.fileSize);
  *took = Append(source, range->offset, range->bytes, rows);
  return dds::kOk;
}

// The source's end: where it says, when that lies before the range's cut.
uint64_t PresentOf(const ByteSource& source, const dds::SubresourceRange& range, const std::vector<uint8_t>& rows) {
  return std::min(source.size(), range.offset + rows.size());
}

}  // namespace

dds::Status ReadStreamedRows(ByteSource* source, const StreamedHead& head, const dds::Subresource& which,
                             uint64_t maxBytes, std::vector<uint8_t>* rows) {
  dds::SubresourceRange range{};
  Took took = Took::kAll;
  const dds::Status status = ReadRange(source, head, which, maxBytes, rows, &range, &took);
  if (!status.ok() || took == Took::kAll) return status;
  return TooShort(EndOf(range), PresentOf(*source, range, *rows));
}

dds::Status ReadStreamedRows(ByteSource* source, StreamedHead* head, const dds::Subresource& which, uint64_t maxBytes,
                             std::vector<uint8_t>* rows) {
  if (head->fileSize != kUnknownSize) return ReadStreamedRows(source, *head, which, maxBytes, rows);
  dds::SubresourceRange range{};
  Took took = Took::kAll;
  dds::Status status = ReadRange(source, *head, which, maxBytes, rows, &range, &took);
  if (!status.ok() || took == Took::kAll) return status;
  const uint64_t present = PresentOf(*source, range, *rows);
  if (took == Took::kFailed) return TooShort(EndOf(range), present);
  // Met before the range's end, it is the file's size, which may prove a narrower reading.
  head->fileSize = present;
  uint64_t firstOffset = 0;
  status = ReadInfoAt(head, &firstOffset);
  dds::SubresourceRange narrow{};
  if (status.ok()) {
    status = dds::LocateSubresource(head->prefix.data(), head->prefix.size(), head->fileSize, which, &narrow);
  }
  if (!status.ok()) return status;
  if (firstOffset > head->prefix.size() || narrow.offset < range.offset || EndOf(narrow) > range.offset + rows->size()) {
    return TooShort(EndOf(narrow), present);
  }
  rows->erase(rows->begin(), rows->begin() + static_cast<ptrdiff_t>(narrow.offset - range.offset));
  rows->resize(static_cast<size_t>(narrow.bytes));
  return dds::kOk;
}

}  // namespace brellin::thumbnail
