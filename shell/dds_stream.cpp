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

// The stream as the ranged reader's source; the first failure of the stream, or its early end, is
// the answer to Explorer.
class StreamSource final : public thumbnail::ByteSource {
 public:
  StreamSource(IStream* stream, uint64_t size) : stream_(stream), size_(size) {}

  uint64_t size() const override { return size_; }

  bool Read(uint64_t offset, uint8_t* into, size_t count, size_t* read) override {
    *read = 0;
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    const HRESULT sought = stream_->Seek(at, STREAM_SEEK_SET, nullptr);
    if (FAILED(sought)) return Failed(sought);
    // A stream may hand the bytes out in pieces.
    while (*read < count) {
      const ULONG asked = static_cast<ULONG>(std::min<size_t>(count - *read, 1u << 30));
      ULONG got = 0;
      const HRESULT result = stream_->Read(into + *read, asked, &got);
      if (FAILED(result)) return Failed(result);
      if (got > asked) return Failed(kStreamShort);
      if (got == 0) {
        failure_ = kStreamShort;
        return true;
      }
      *read += got;
    }
    return true;
  }

  HRESULT failure() const { return failure_; }

 private:
  bool Failed(HRESULT result) {
    failure_ = result;
    return false;
  }

  IStream* stream_;
  uint64_t size_;
  HRESULT failure_ = S_OK;
};

}  // namespace

HRESULT ReadThumbnailLevel(IStream* stream, uint32_t size, StreamedLevel* level) {
  STATSTG stat{};
  const HRESULT result = stream->Stat(&stat, STATFLAG_NONAME);
  if (FAILED(result)) return result;
  if (stat.cbSize.QuadPart == 0) return kRefused;
  StreamSource source(stream, stat.cbSize.QuadPart);
  dds::Status status = thumbnail::ReadStreamedHead(&source, &level->head);
  if (status.ok()) {
    const dds::ImageInfo& info = level->head.info;
    level->which = {};
    level->which.mip = thumbnail::ThumbnailSourceLevel(info.width, info.height, info.mipLevels, size);
    // A level of more data than the codec's cap on its decoded size (the 8- and 16-byte formats at
    // their largest) is refused rather than held whole for one small picture.
    status = thumbnail::ReadStreamedRows(&source, &level->head, level->which, dds::kMaxDecodedBytes, &level->rows);
  }
  if (status.ok()) return S_OK;
  return FAILED(source.failure()) ? source.failure() : kRefused;
}

}  // namespace brellin::shell
