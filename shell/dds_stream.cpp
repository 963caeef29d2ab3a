#include "shell/dds_stream.h"

#include <algorithm>
#include <cstddef>

#include "dds/limits.h"
#include "thumbnail/thumbnail_size.h"

namespace brellin::shell {

namespace {

// Every refusal of the codec: Explorer shows the file's icon whatever the reason.
constexpr HRESULT kRefused = HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
constexpr HRESULT kStreamShort = HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
// The headers and a palette take a few KiB; more before the first pixel is no file of ours.
constexpr uint64_t kMostPrefixBytes = 64 * 1024;
// A level is taken in pieces of this size, so that a stream whose Stat claims more than it holds
// costs no more memory than it hands out.
constexpr size_t kReadPieceBytes = size_t{16} << 20;

// Reads exactly count bytes from the stream's position; a stream may hand them out in pieces.
HRESULT ReadExactly(IStream* stream, uint8_t* into, size_t count) {
  while (count > 0) {
    const ULONG asked = static_cast<ULONG>(std::min<size_t>(count, 1u << 30));
    ULONG read = 0;
    const HRESULT result = stream->Read(into, asked, &read);
    if (FAILED(result)) return result;
    if (read == 0 || read > asked) return kStreamShort;
    into += read;
    count -= read;
  }
  return S_OK;
}

HRESULT SeekTo(IStream* stream, uint64_t offset) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  return stream->Seek(at, STREAM_SEEK_SET, nullptr);
}

// Appends count bytes of the stream from offset to into.
HRESULT ReadFrom(IStream* stream, uint64_t offset, uint64_t count, std::vector<uint8_t>* into) {
  const HRESULT sought = SeekTo(stream, offset);
  if (FAILED(sought)) return sought;
  const size_t start = into->size();
  into->reserve(start + static_cast<size_t>(std::min<uint64_t>(count, kReadPieceBytes)));
  while (into->size() - start < count) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(count - (into->size() - start), kReadPieceBytes));
    const size_t held = into->size();
    into->resize(held + piece);
    const HRESULT result = ReadExactly(stream, into->data() + held, piece);
    if (FAILED(result)) return result;
  }
  return S_OK;
}

}  // namespace

HRESULT ReadStreamHead(IStream* stream, StreamedHead* head) {
  STATSTG stat{};
  HRESULT result = stream->Stat(&stat, STATFLAG_NONAME);
  if (FAILED(result)) return result;
  head->fileSize = stat.cbSize.QuadPart;
  if (head->fileSize == 0) return kRefused;

  const uint64_t headBytes = std::min<uint64_t>(head->fileSize, dds::kHeadBytes);
  head->prefix.clear();
  result = ReadFrom(stream, 0, headBytes, &head->prefix);
  if (FAILED(result)) return result;
  dds::SubresourceRange first{};
  if (!dds::ReadInfo(head->prefix.data(), head->prefix.size(), head->fileSize, &head->info).ok() ||
      !dds::LocateSubresource(head->prefix.data(), head->prefix.size(), head->fileSize, dds::Subresource{}, &first)
           .ok() ||
      first.offset > kMostPrefixBytes) {
    return kRefused;
  }
  // The palette, when there is one, lies between the headers and the first pixel.
  if (first.offset > headBytes) return ReadFrom(stream, headBytes, first.offset - headBytes, &head->prefix);
  head->prefix.resize(static_cast<size_t>(first.offset));
  return S_OK;
}

HRESULT ReadStreamAt(IStream* stream, uint64_t offset, uint8_t* into, size_t count) {
  const HRESULT sought = SeekTo(stream, offset);
  return FAILED(sought) ? sought : ReadExactly(stream, into, count);
}

HRESULT LocateHeldSubresource(const StreamedHead& head, const dds::Subresource& which, dds::SubresourceRange* range) {
  if (!dds::LocateSubresource(head.prefix.data(), head.prefix.size(), head.fileSize, which, range).ok()) {
    return kRefused;
  }
  // The ranges are the codec's, checked against the stream's size before anything is allocated.
  // A level of more data than the codec's cap on its decoded size (the 8- and 16-byte formats at
  // their largest) is refused rather than held whole.
  if (range->bytes > dds::kMaxDecodedBytes || range->bytes > head.fileSize ||
      range->offset > head.fileSize - range->bytes) {
    return kRefused;
  }
  return S_OK;
}

HRESULT ReadSubresource(IStream* stream, const StreamedHead& head, const dds::Subresource& which,
                        std::vector<uint8_t>* rows) {
  dds::SubresourceRange range{};
  const HRESULT located = LocateHeldSubresource(head, which, &range);
  if (FAILED(located)) return located;
  rows->clear();
  return ReadFrom(stream, range.offset, range.bytes, rows);
}

HRESULT ReadThumbnailLevel(IStream* stream, uint32_t size, StreamedLevel* level) {
  const HRESULT result = ReadStreamHead(stream, level);
  if (FAILED(result)) return result;
  const dds::ImageInfo& info = level->info;
  level->which = {};
  level->which.mip = thumbnail::ThumbnailSourceLevel(info.width, info.height, info.mipLevels, size);
  return ReadSubresource(stream, *level, level->which, &level->rows);
}

}  // namespace brellin::shell
