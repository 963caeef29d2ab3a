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

// Appends count bytes of the stream from offset to into.
HRESULT ReadFrom(IStream* stream, uint64_t offset, uint64_t count, std::vector<uint8_t>* into) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  const HRESULT sought = stream->Seek(at, STREAM_SEEK_SET, nullptr);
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

HRESULT ReadThumbnailLevel(IStream* stream, uint32_t size, StreamedLevel* level) {
  STATSTG stat{};
  HRESULT result = stream->Stat(&stat, STATFLAG_NONAME);
  if (FAILED(result)) return result;
  level->fileSize = stat.cbSize.QuadPart;
  if (level->fileSize == 0) return kRefused;

  const uint64_t headBytes = std::min<uint64_t>(level->fileSize, dds::kHeadBytes);
  level->prefix.clear();
  result = ReadFrom(stream, 0, headBytes, &level->prefix);
  if (FAILED(result)) return result;
  const std::vector<uint8_t>& head = level->prefix;
  if (!dds::ReadInfo(head.data(), head.size(), level->fileSize, &level->info).ok()) return kRefused;
  const dds::ImageInfo& info = level->info;
  level->which = {};
  level->which.mip = thumbnail::ThumbnailSourceLevel(info.width, info.height, info.mipLevels, size);
  dds::SubresourceRange range{};
  if (!dds::LocateSubresource(head.data(), head.size(), level->fileSize, level->which, &range).ok()) return kRefused;
  // The ranges are the codec's, checked against the stream's size before anything is allocated.
  // A level of more data than the codec's cap on its decoded size (the 8- and 16-byte formats at
  // their largest) is refused rather than held whole for one small picture.
  const dds::HeadersAndPalette plan = dds::PlanHeadersAndPalette(info, head.size());
  if (plan.bytes > kMostPrefixBytes || range.bytes > dds::kMaxDecodedBytes ||
      !dds::RangeWithin(range.offset, range.bytes, level->fileSize)) {
    return kRefused;
  }
  // The palette, when there is one, lies between the headers and the first pixel.
  level->prefix.resize(plan.fromHead);
  if (plan.readOffset < plan.bytes) {
    result = ReadFrom(stream, plan.readOffset, plan.bytes - plan.readOffset, &level->prefix);
    if (FAILED(result)) return result;
  }
  level->rows.clear();
  return ReadFrom(stream, range.offset, range.bytes, &level->rows);
}

}  // namespace brellin::shell
