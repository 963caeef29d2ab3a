#include "graphics/dds_band_load.h"

#include <cstring>
#include <memory>
#include <new>

#include "dds/codec.h"
#include "graphics/band_runner.h"
#include "graphics/dds_surface.h"

namespace brellin::graphics {

namespace {

// The file's bytes from its start: first what the head already holds, then the stream.
class FileCursor {
 public:
  FileCursor(const uint8_t* head, size_t headSize, ByteStream& rest) : head_(head), headSize_(headSize), rest_(rest) {}

  bool Read(uint8_t* into, size_t bytes) {
    if (position_ < headSize_) {
      const size_t fromHead = headSize_ - position_ < bytes ? headSize_ - position_ : bytes;
      std::memcpy(into, head_ + position_, fromHead);
      position_ += fromHead;
      into += fromHead;
      bytes -= fromHead;
    }
    if (bytes == 0) return true;
    position_ += bytes;
    return rest_.Read(into, bytes);
  }

 private:
  const uint8_t* head_;
  size_t headSize_;
  ByteStream& rest_;
  size_t position_ = 0;
};

}  // namespace

HResult LoadDdsBandsIntoSurface(Surface* surface, const uint8_t* head, size_t headSize, uint64_t fileSize,
                                ByteStream& rest) {
  if (surface == nullptr || head == nullptr || headSize == 0) return kInvalidCall;
  const SurfaceDescription target = surface->Describe();
  dds::PixelLayout layout;
  if (!SinkLayoutOf(target.format, &layout)) return kInvalidCall;
  dds::ImageInfo image;
  dds::Status status = dds::ReadInfo(head, headSize, fileSize, &image);
  if (!status.ok()) return ToHResult(status);
  if (target.width != image.width || target.height != image.height) return kInvalidCall;
  dds::SubresourceRange range;
  status = dds::LocateSubresource(head, headSize, fileSize, dds::Subresource{}, &range);
  if (!status.ok()) return ToHResult(status);

  // The headers and any palette: all before the first pixel, a few KiB at most.
  const size_t prefixBytes = static_cast<size_t>(range.offset);
  std::unique_ptr<uint8_t[]> prefix(new (std::nothrow) uint8_t[prefixBytes]);
  const uint64_t rowBytes = range.rowBytes;
  if (rowBytes == 0 || rowBytes > SIZE_MAX) return kInvalidData;
  const uint32_t rowsPerBand =
      rowBytes >= kFileBandBytes ? 1 : static_cast<uint32_t>(kFileBandBytes / rowBytes);
  const uint32_t bandRows = rowsPerBand < range.rowCount ? rowsPerBand : range.rowCount;
  std::unique_ptr<uint8_t[]> band(new (std::nothrow) uint8_t[static_cast<size_t>(rowBytes) * bandRows]);
  if (prefix == nullptr || band == nullptr) return kOutOfMemory;
  FileCursor file(head, headSize, rest);
  if (!file.Read(prefix.get(), prefixBytes)) return kInvalidData;

  // A band of no rows checks the format, the palette and the sink and writes nothing, so a file
  // the codec refuses leaves the surface unlocked and untouched.
  const dds::PixelSink probe{band.get(), static_cast<ptrdiff_t>(dds::BytesPerPixel(layout) * target.width),
                             target.width, target.height, layout};
  status = dds::DecodeRows(prefix.get(), prefixBytes, fileSize, dds::Subresource{}, 0, 0, band.get(), probe);
  if (!status.ok()) return ToHResult(status);

  LockedRect locked{0, nullptr};
  HResult result = surface->LockRect(&locked, nullptr, 0);
  if (!Succeeded(result)) return result;
  const dds::PixelSink sink{locked.bits, locked.pitch, target.width, target.height, layout};
  for (uint32_t first = 0; first < range.rowCount && status.ok(); first += bandRows) {
    const uint32_t rows = range.rowCount - first < bandRows ? range.rowCount - first : bandRows;
    if (!file.Read(band.get(), static_cast<size_t>(rowBytes) * rows)) {
      status = dds::Fail(dds::StatusCode::kDataTooShort);
      break;
    }
    status = dds::DecodeRows(prefix.get(), prefixBytes, fileSize, dds::Subresource{}, first, rows, band.get(), sink,
                             &TheBandRunner());
  }
  result = surface->UnlockRect();
  return status.ok() ? result : ToHResult(status);
}

}  // namespace brellin::graphics
