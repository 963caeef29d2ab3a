// Large-file offsets on 32-bit Linux, so the size of a file above 2 GiB is known.
#if !defined(_WIN32) && !defined(_FILE_OFFSET_BITS)
#define _FILE_OFFSET_BITS 64
#endif

#include "graphics/dds_file.h"

#include <algorithm>
#include <cstdio>
#include <new>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "dds/codec.h"
#include "graphics/dds_band_load.h"
#include "graphics/dds_surface.h"

namespace brellin::graphics {

namespace {

class OpenFile final : public ByteStream {
 public:
  // fopen takes the path in the ANSI code page on Windows, as the host passes it.
  explicit OpenFile(const char* path) : stream_(std::fopen(path, "rb")) {}
  ~OpenFile() {
    if (stream_ != nullptr) std::fclose(stream_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  bool IsOpen() const { return stream_ != nullptr; }

  // The file's size, or -1.
  int64_t Size() {
#if defined(_WIN32)
    if (_fseeki64(stream_, 0, SEEK_END) != 0) return -1;
    const int64_t size = _ftelli64(stream_);
    return _fseeki64(stream_, 0, SEEK_SET) == 0 ? size : -1;
#else
    if (fseeko(stream_, 0, SEEK_END) != 0) return -1;
    const int64_t size = ftello(stream_);
    return fseeko(stream_, 0, SEEK_SET) == 0 ? size : -1;
#endif
  }

  bool Read(uint8_t* into, size_t bytes) { return std::fread(into, 1, bytes, stream_) == bytes; }

  // Positioned reads of the file itself, past the stream's buffer: the bands' threads read at once.
  bool ReadAt(uint64_t offset, uint8_t* into, size_t bytes) override {
#if defined(_WIN32)
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream_)));
    // Each read names its offset, so the threads need no turns of their own: Windows queues the
    // reads of a handle opened for synchronous I/O itself, and wine runs them side by side.
    // Taking turns on a lock of ours cost more than it saved under wine, where every handover
    // of a contended lock is a call to its server.
    while (bytes != 0) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset);
      at.OffsetHigh = static_cast<DWORD>(offset >> 32);
      const DWORD asked = bytes < (DWORD{1} << 30) ? static_cast<DWORD>(bytes) : DWORD{1} << 30;
      DWORD got = 0;
      if (!ReadFile(file, into, asked, &got, &at) || got == 0) return false;
      offset += got;
      into += got;
      bytes -= got;
    }
#else
    const int file = fileno(stream_);
    while (bytes != 0) {
      const ssize_t got = pread(file, into, bytes, static_cast<off_t>(offset));
      if (got <= 0) return false;
      offset += static_cast<uint64_t>(got);
      into += got;
      bytes -= static_cast<size_t>(got);
    }
#endif
    return true;
  }

 private:
  std::FILE* stream_;
};

// Reads the first min(fileSize, dds::kHeadBytes) bytes into head.
HResult ReadHead(OpenFile& stream, uint8_t* head, size_t* headSize, uint64_t* fileSize) {
  if (!stream.IsOpen()) return kInvalidData;
  const int64_t size = stream.Size();
  if (size <= 0) return kInvalidData;
  *fileSize = static_cast<uint64_t>(size);
  *headSize = *fileSize < dds::kHeadBytes ? static_cast<size_t>(*fileSize) : dds::kHeadBytes;
  return stream.Read(head, *headSize) ? kOk : kInvalidData;
}

// The file opened once: its head read and described once, its size, and its reads for the bands.
class OpenedDdsFile final : public ImageFile {
 public:
  explicit OpenedDdsFile(const char* path) : stream_(path) {
    read_ = ReadHead(stream_, head_, &headSize_, &fileSize_);
    if (Succeeded(read_)) described_ = dds::ReadInfo(head_, headSize_, fileSize_, &image_);
  }

  HResult GetInfo(ImageFileInfo* info) override {
    if (info == nullptr) return kInvalidCall;
    if (!Succeeded(read_)) return read_;
    if (!described_.ok()) return ToHResult(described_);
    *info = ToImageFileInfo(image_);
    return kOk;
  }
  HResult LoadSurface(Surface* surface) override {
    if (!Succeeded(read_)) return read_;
    if (!described_.ok()) return ToHResult(described_);
    return LoadDdsBandsIntoSurface(surface, head_, headSize_, fileSize_, image_, stream_);
  }
  void Release() override { delete this; }

  HResult CopyHead(FileBytes* file) const {
    if (!Succeeded(read_)) return read_;
    std::unique_ptr<uint8_t[]> head(new (std::nothrow) uint8_t[headSize_]);
    if (head == nullptr) return kOutOfMemory;
    std::copy(head_, head_ + headSize_, head.get());
    file->Reset(std::move(head), headSize_, fileSize_);
    return kOk;
  }

 private:
  ~OpenedDdsFile() = default;

  OpenFile stream_;
  uint8_t head_[dds::kHeadBytes];
  size_t headSize_ = 0;
  uint64_t fileSize_ = 0;
  HResult read_ = kInvalidData;
  dds::Status described_;
  dds::TextureInfo image_{};
};

}  // namespace

HResult OpenDdsFile(const char* path, ImageFile** file) {
  *file = new (std::nothrow) OpenedDdsFile(path);
  return *file != nullptr ? kOk : kOutOfMemory;
}

HResult ReadFileHead(const char* path, FileBytes* file) {
  OpenedDdsFile* opened = new (std::nothrow) OpenedDdsFile(path);
  if (opened == nullptr) return kOutOfMemory;
  const HResult result = opened->CopyHead(file);
  opened->Release();
  return result;
}

namespace {

// Opens the file, hands it to use and releases it.
template <typename Use>
HResult WithOpenedFile(const char* path, Use use) {
  ImageFile* file = nullptr;
  HResult result = OpenDdsFile(path, &file);
  if (!Succeeded(result)) return result;
  result = use(*file);
  file->Release();
  return result;
}

}  // namespace

HResult ReadDdsFileInfo(const char* path, ImageFileInfo* info) {
  return WithOpenedFile(path, [info](ImageFile& file) { return file.GetInfo(info); });
}

HResult LoadDdsFileIntoSurface(Surface* surface, const char* path) {
  return WithOpenedFile(path, [surface](ImageFile& file) { return file.LoadSurface(surface); });
}

}  // namespace brellin::graphics
