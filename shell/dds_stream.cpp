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

HRESULT SeekTo(IStream* stream, uint64_t offset) {
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(offset);
  return stream->Seek(at, STREAM_SEEK_SET, nullptr);
}

// The stream as the ranged reader's source; the first failure of the stream, or its early end, is
// the answer to the caller.
class StreamBytes final : public thumbnail::ByteSource {
 public:
  StreamBytes(IStream* stream, uint64_t size) : stream_(stream), size_(size) {}

  uint64_t size() const override { return size_; }

  bool Read(uint64_t offset, uint8_t* into, size_t count, size_t* read) override {
    failure_ = ReadStreamAt(stream_, offset, into, count);
    *read = SUCCEEDED(failure_) ? count : 0;
    return SUCCEEDED(failure_) || failure_ == kStreamShort;  // an early end is the codec's data too short
  }

  // The answer for a refusal: the stream's failure, else the codec's.
  HRESULT Answer() const { return FAILED(failure_) ? failure_ : kRefused; }

 private:
  IStream* stream_;
  uint64_t size_;
  HRESULT failure_ = S_OK;
};

}  // namespace

HRESULT ReadStreamHead(IStream* stream, StreamedHead* head) {
  STATSTG stat{};
  const HRESULT result = stream->Stat(&stat, STATFLAG_NONAME);
  if (FAILED(result)) return result;
  if (stat.cbSize.QuadPart == 0) return kRefused;
  StreamBytes bytes(stream, stat.cbSize.QuadPart);
  return thumbnail::ReadStreamedHead(&bytes, head).ok() ? S_OK : bytes.Answer();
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
  if (range->bytes > dds::kMaxDecodedBytes || !dds::RangeWithin(range->offset, range->bytes, head.fileSize)) {
    return kRefused;
  }
  return S_OK;
}

HRESULT ReadSubresource(IStream* stream, const StreamedHead& head, const dds::Subresource& which,
                        std::vector<uint8_t>* rows) {
  // A level of more data than the codec's cap on its decoded size (the 8- and 16-byte formats at
  // their largest) is refused rather than held whole.
  StreamBytes bytes(stream, head.fileSize);
  return thumbnail::ReadStreamedRows(&bytes, head, which, dds::kMaxDecodedBytes, rows).ok() ? S_OK : bytes.Answer();
}

HRESULT ReadThumbnailLevel(IStream* stream, uint32_t size, StreamedLevel* level) {
  const HRESULT result = ReadStreamHead(stream, level);
  if (FAILED(result)) return result;
  const dds::TextureInfo& info = level->info;
  level->which = {};
  level->which.mip = thumbnail::ThumbnailSourceLevel(info.width, info.height, info.mipLevels, size);
  return ReadSubresource(stream, *level, level->which, &level->rows);
}

}  // namespace brellin::shell
