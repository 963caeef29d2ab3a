#include "shell/level_pixels.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "base/pixel_pack.h"
#include "parallel/band_runner.h"

namespace brellin::shell {

namespace {

// A band's bytes from the stream and its decoded pixels stay below this, at least one unit row.
constexpr uint64_t kBandBytes = 4u << 20;
// Whole rows go straight into the caller's buffer: their bytes are read in pieces this large, each
// decoded in one job of the band runner, as the workers' start costs a job more than its bands.
constexpr uint64_t kWholeRowsReadBytes = 64u << 20;

// One piece of whole rows, its bytes already read from the stream on the caller's thread: a
// stream of a single-threaded apartment answers only there, and the workers are no COM threads.
struct WholeRowsJob {
  const dds::PreparedSubresource* prepared;
  uint32_t first;        // the piece's first unit row
  const uint8_t* bytes;  // the piece's unit rows' bytes
  dds::PixelSink sink;   // the whole subresource's
  bool swap;
  std::atomic<bool> refused{false};
};

// Unit rows [first + begin, first + end) of the piece: decoded into the caller's rows and, for
// alpha, the codec's RGBA turned to WIC's BGRA in place while the rows are still in the cache.
void WholeRowsBand(void* context, uint32_t, uint32_t begin, uint32_t end) {
  WholeRowsJob& job = *static_cast<WholeRowsJob*>(context);
  if (job.refused.load(std::memory_order_relaxed)) return;
  const dds::SubresourceRange& range = job.prepared->range;
  const uint32_t first = job.first + begin;
  const uint32_t count = end - begin;
  if (!dds::DecodeRows(*job.prepared, first, count, job.bytes + range.rowBytes * begin, job.sink).ok()) {
    job.refused.store(true, std::memory_order_relaxed);
    return;
  }
  if (!job.swap) return;
  const uint32_t top = first * range.rowHeight;
  const uint32_t bottom = std::min((first + count) * range.rowHeight, range.height);
  for (uint32_t y = top; y < bottom; ++y) {
    uint8_t* row = job.sink.bits + job.sink.pitch * static_cast<ptrdiff_t>(y);
    dds::SwapRedBlueRow(row, row, range.width);
  }
}

// A sink of the whole subresource whose rows from pixelRow on lie at rows: the codec writes only
// the rows of the unit rows it is given, so rows need hold no more than those.
dds::PixelSink SinkFrom(uint8_t* rows, ptrdiff_t pitch, uint32_t pixelRow, const dds::SubresourceRange& range,
                        dds::PixelLayout layout) {
  const uintptr_t origin = reinterpret_cast<uintptr_t>(rows) - static_cast<uintptr_t>(pitch) * pixelRow;
  return dds::PixelSink{reinterpret_cast<uint8_t*>(origin), pitch, range.width, range.height, layout};
}

}  // namespace

LevelPixels::LevelPixels(std::shared_ptr<StreamSource> source, const dds::Subresource& which,
                         const dds::SubresourceRange& range, bool alpha)
    : source_(std::move(source)), range_(range), alpha_(alpha) {
  // Described once for every band. A level located whole in the stream is prepared from the same
  // headers; were it refused, prepared_ stays the empty value the codec refuses at every decode.
  const StreamedHead& head = source_->head();
  static_cast<void>(dds::PrepareSubresource(head.prefix.data(), head.prefix.size(), head.fileSize, which, &prepared_));
}

HRESULT CheckCopy(const WICRect* rect, uint32_t width, uint32_t height, UINT stride, UINT bufferSize,
                  const BYTE* buffer, WICRect* area) {
  *area = rect != nullptr ? *rect : WICRect{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
  if (area->X < 0 || area->Y < 0 || area->Width < 0 || area->Height < 0 ||
      static_cast<uint32_t>(area->X) > width || static_cast<uint32_t>(area->Width) > width - area->X ||
      static_cast<uint32_t>(area->Y) > height || static_cast<uint32_t>(area->Height) > height - area->Y) {
    return E_INVALIDARG;
  }
  if (area->Width == 0 || area->Height == 0) return S_OK;
  if (buffer == nullptr) return E_INVALIDARG;
  const uint64_t rowBytes = uint64_t{static_cast<uint32_t>(area->Width)} * 4;
  if (stride < rowBytes) return E_INVALIDARG;
  if (bufferSize < uint64_t{stride} * (static_cast<uint32_t>(area->Height) - 1) + rowBytes) {
    return WINCODEC_ERR_INSUFFICIENTBUFFER;
  }
  return S_OK;
}

HRESULT LevelPixels::DecodeUnitRows(uint32_t first, uint32_t count, const dds::PixelSink& sink) {
  const size_t bytes = static_cast<size_t>(range_.rowBytes * count);
  bytes_.resize(bytes);
  const HRESULT read = source_->ReadAt(range_.offset + range_.rowBytes * first, bytes_.data(), bytes);
  if (FAILED(read)) return read;
  return dds::DecodeRows(prepared_, first, count, bytes_.data(), sink, &parallel::TheBandRunner()).ok()
             ? S_OK
             : WINCODEC_ERR_BADIMAGE;
}

// Whole rows from a unit row's start: read a piece at a time on the caller's thread, each piece
// decoded straight into the caller's buffer by the band runner.
HRESULT LevelPixels::CopyWholeRows(const WICRect& area, UINT stride, BYTE* out) {
  const uint32_t unitHeight = range_.rowHeight;
  const uint32_t end = (static_cast<uint32_t>(area.Y + area.Height) + unitHeight - 1) / unitHeight;
  const uint32_t top = static_cast<uint32_t>(area.Y) / unitHeight;
  const uint32_t pieceRows = static_cast<uint32_t>(std::max<uint64_t>(1, kWholeRowsReadBytes / std::max<uint64_t>(1, range_.rowBytes)));
  WholeRowsJob job{&prepared_, top, nullptr,
                   SinkFrom(out, stride, top * unitHeight, range_, alpha_ ? dds::PixelLayout::kRgba : dds::PixelLayout::kBgrx),
                   alpha_};
  HRESULT result = S_OK;
  for (uint32_t first = top; first < end && SUCCEEDED(result);) {
    const uint32_t count = std::min(pieceRows, end - first);
    const size_t size = static_cast<size_t>(range_.rowBytes * count);
    bytes_.resize(size);
    result = source_->ReadAt(range_.offset + range_.rowBytes * first, bytes_.data(), size);
    if (FAILED(result)) break;
    job.first = first;
    job.bytes = bytes_.data();
    parallel::TheBandRunner().Run(count, uint64_t{range_.width} * 4 * unitHeight, WholeRowsBand, &job);
    if (job.refused.load()) result = WINCODEC_ERR_BADIMAGE;
    first += count;
  }
  bytes_ = {};
  return result;
}

HRESULT LevelPixels::DecodeIntoCache(uint32_t first, uint32_t count) {
  const size_t pitch = size_t{range_.width} * 4;
  const uint32_t pixelRow = first * range_.rowHeight;
  const uint32_t pixelRows = std::min(count * range_.rowHeight, range_.height - pixelRow);
  cacheFirst_ = cacheEnd_ = 0;
  cache_.resize(pitch * pixelRows);
  const HRESULT decoded =
      DecodeUnitRows(first, count,
                     SinkFrom(cache_.data(), static_cast<ptrdiff_t>(pitch), pixelRow, range_,
                              alpha_ ? dds::PixelLayout::kRgba : dds::PixelLayout::kBgrx));
  if (FAILED(decoded)) return decoded;
  cacheFirst_ = first;
  cacheEnd_ = first + count;
  return S_OK;
}

HRESULT LevelPixels::Copy(const WICRect& area, UINT stride, BYTE* out) {
  if (area.Width == 0 || area.Height == 0) return S_OK;
  const std::lock_guard<std::mutex> hold(copying_);
  const uint32_t unitHeight = range_.rowHeight;
  const uint32_t top = static_cast<uint32_t>(area.Y);
  const uint32_t bottom = top + static_cast<uint32_t>(area.Height);
  if (area.X == 0 && static_cast<uint32_t>(area.Width) == range_.width && top % unitHeight == 0 &&
      (bottom % unitHeight == 0 || bottom == range_.height)) {
    return CopyWholeRows(area, stride, out);
  }
  // Any other rectangle: its unit rows decoded whole into the cache, its columns copied out.
  const uint64_t unitRowPixels = uint64_t{range_.width} * 4 * unitHeight;
  const uint32_t bandRows = static_cast<uint32_t>(std::max<uint64_t>(1, kBandBytes / unitRowPixels));
  const uint32_t end = (bottom + unitHeight - 1) / unitHeight;
  for (uint32_t unit = top / unitHeight; unit < end;) {
    if (unit < cacheFirst_ || unit >= cacheEnd_) {
      const HRESULT decoded = DecodeIntoCache(unit, std::min(bandRows, end - unit));
      if (FAILED(decoded)) return decoded;
    }
    const uint32_t from = std::max(top, unit * unitHeight);
    const uint32_t to = std::min(bottom, cacheEnd_ * unitHeight);
    for (uint32_t y = from; y < to; ++y) {
      const uint8_t* in = cache_.data() + (size_t{y} - size_t{cacheFirst_} * unitHeight) * range_.width * 4 +
                          size_t{static_cast<uint32_t>(area.X)} * 4;
      BYTE* row = out + size_t{stride} * (y - top);
      if (alpha_) {
        dds::SwapRedBlueRow(in, row, static_cast<uint32_t>(area.Width));
      } else {
        std::memcpy(row, in, size_t{static_cast<uint32_t>(area.Width)} * 4);
      }
    }
    unit = cacheEnd_;
  }
  return S_OK;
}

}  // namespace brellin::shell
