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

}  // namespace

HRESULT ReadThumbnailLevel(IStream* stream, uint32_t size, StreamedLevel* level) {
  STATSTG stat{};
  HRESULT result = stream->Stat(&stat, STATFLAG_NONAME);
  if (FAILED(result)) return result;
  level->fileSize = stat.cbSize.QuadPart;
  if (level->fileSize == 0) return kRefused;

  const LARGE_INTEGER start{};
  result = stream->Seek(start, STREAM_SEEK_SET, nullptr);
  if (FAILED(result)) return result;
  const size_t headBytes = static_cast<size_t>(std::min<uint64_t>(level->fileSize, dds::kHeadBytes));
  uint8_t head[dds::kHeadBytes];
  result = ReadExactly(stream, head, headBytes);
  if (FAILED(result)) return result;

  if (!dds::ReadInfo(head, headBytes, level->fileSize, &level->info).ok()) return kRefused;
  const dds::ImageInfo& info = level->info;
  level->which = {};
  level->which.mip = thumbnail::ThumbnailSourceLevel(info.width, info.height, info.mipLevels, size);
  dds::SubresourceRange range{};
  if (!dds::LocateSubresource(head, headBytes, level->fileSize, level->which, &range).ok()) return kRefused;
  // The range is the codec's: past the file's end it is refused before anything is allocated, so
  // the allocation is never more than the stream says it holds.
  // A level of more data than the codec's cap on its decoded size (the 8- and 16-byte formats at
  // their largest) is refused rather than held whole for one small picture.
  if (range.bytes > dds::kMaxDecodedBytes || range.bytes > level->fileSize ||
      range.offset > level->fileSize - range.bytes) {
    return kRefused;
  }
  const uint64_t end = range.offset + range.bytes;

  level->bytes.resize(static_cast<size_t>(end));
  std::copy(head, head + std::min<size_t>(headBytes, level->bytes.size()), level->bytes.begin());
  if (end > headBytes) {
    result = ReadExactly(stream, level->bytes.data() + headBytes, static_cast<size_t>(end - headBytes));
    if (FAILED(result)) return result;
  }
  return S_OK;
}

}  // namespace brellin::shell
