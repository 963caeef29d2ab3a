#include "graphics/dds_band_load.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

#include "dds/codec.h"
#include "base/invariant.h"
#include "parallel/band_runner.h"
#include "graphics/dds_surface.h"

namespace brellin::graphics {

namespace {

// One band buffer for each thread at work, allocated once for the whole load: a fresh buffer for
// every band would cost the kernel a fresh zeroed mapping and its unmapping (a shootdown on every
// core) each time, more than the reading and decoding it serves. The runner numbers its threads,
// and no two bands run on one number at once, so each thread reads into its own.
class BandBuffers {
 public:
  bool Allocate(uint32_t count, size_t bytes) {
    block_.reset(new (std::nothrow) uint8_t[bytes * count]);
    bytes_ = bytes;
    count_ = count;
    return block_ != nullptr;
  }
  // Null past the count: a runner that broke its numbering.
  uint8_t* Take(uint32_t thread) {
    BRELLIN_INVARIANT(thread < count_);
    if (thread >= count_) return nullptr;
    BRELLIN_INVARIANT(!held_[thread].exchange(true));  // no two bands on one thread number at once
    return block_.get() + bytes_ * thread;
  }
  void Give(uint32_t thread) {
    BRELLIN_INVARIANT(held_[thread].exchange(false));
    static_cast<void>(thread);
  }

 private:
  std::unique_ptr<uint8_t[]> block_;
  size_t bytes_ = 0;
  uint32_t count_ = 0;
  std::atomic<bool> held_[dds::kMostBandThreads] = {};  // touched by the checking builds alone
};

struct BandLoad {
  ByteStream* file;
  dds::PreparedSubresource first;  // the first subresource, described once for every band
  uint32_t bandRows;
  dds::PixelSink sink;
  BandBuffers buffers;
  // Set by the first band that fails, which alone writes what failed; read once the runner is done.
  std::atomic<bool> failed{false};
  HResult failure = kOk;
  dds::Status refusal;  // the codec's reason, when it refused
};

void Fail(BandLoad& load, HResult result, const dds::Status& refusal = dds::kOk) {
  if (load.failed.exchange(true)) return;
  load.failure = result;
  load.refusal = refusal;
}

// Reads and decodes the file's bands [begin, end) through one of the buffers.
void LoadBandsThrough(BandLoad& load, uint8_t* buffer, uint32_t begin, uint32_t end) {
  for (uint32_t band = begin; band < end && !load.failed.load(std::memory_order_relaxed); ++band) {
    const dds::SubresourceRange& range = load.first.range;
    const uint32_t first = band * load.bandRows;
    const uint32_t rows = range.rowCount - first < load.bandRows ? range.rowCount - first : load.bandRows;
    if (!load.file->ReadAt(range.offset + first * range.rowBytes, buffer, static_cast<size_t>(range.rowBytes) * rows)) {
      return Fail(load, kInvalidData);
    }
    const dds::Status status = dds::DecodeRows(load.first, first, rows, buffer, load.sink);
    if (!status.ok()) return Fail(load, ToHResult(status), status);
  }
}

void LoadBands(void* context, uint32_t thread, uint32_t begin, uint32_t end) {
  BandLoad& load = *static_cast<BandLoad*>(context);
  uint8_t* buffer = load.buffers.Take(thread);
  if (buffer == nullptr) return Fail(load, kInvalidCall);
  LoadBandsThrough(load, buffer, begin, end);
  load.buffers.Give(thread);
}

}  // namespace

HResult LoadDdsBandsIntoSurface(Surface* surface, const uint8_t* head, size_t headSize, uint64_t fileSize,
                                ByteStream& file) {
  if (surface == nullptr || head == nullptr || headSize == 0) return kInvalidCall;
  dds::TextureInfo image;
  const dds::Status status = dds::ReadInfo(head, headSize, fileSize, &image);
  if (!status.ok()) return ToHResult(status);
  return LoadDdsBandsIntoSurface(surface, head, headSize, fileSize, image, file);
}

HResult LoadDdsBandsIntoSurface(Surface* surface, const uint8_t* head, size_t headSize, uint64_t fileSize,
                                const dds::TextureInfo& image, ByteStream& file) {
  if (surface == nullptr || head == nullptr || headSize == 0) return kInvalidCall;
  const SurfaceDescription target = surface->Describe();
  dds::PixelLayout layout;
  if (!SinkLayoutOf(target.format, &layout)) return kInvalidCall;
  if (target.width != image.width || target.height != image.height) return kInvalidCall;
  // The headers and any palette: all before the first pixel, a few KiB at most.
  const dds::HeadersAndPalette plan = dds::PlanHeadersAndPalette(image, headSize);
  const size_t prefixBytes = static_cast<size_t>(plan.bytes);
  std::unique_ptr<uint8_t[]> prefix(new (std::nothrow) uint8_t[prefixBytes]);
  if (prefix == nullptr) return kOutOfMemory;
  std::copy(head, head + plan.fromHead, prefix.get());
  if (plan.readOffset < plan.bytes &&
      !file.ReadAt(plan.readOffset, prefix.get() + plan.readOffset, prefixBytes - static_cast<size_t>(plan.readOffset))) {
    return kInvalidData;
  }
  BandLoad load;
  dds::Status status = dds::PrepareSubresource(prefix.get(), prefixBytes, fileSize, dds::Subresource{}, &load.first);
  if (!status.ok()) return ToHResult(status);
  const dds::SubresourceRange& range = load.first.range;
  if (range.rowBytes == 0 || range.rowBytes > kMostFileBandBytes * dds::kMostBandThreads) return kInvalidData;

  // A band of no rows checks the format and the sink and writes nothing, so a file the codec
  // refuses leaves the surface unlocked and untouched.
  uint8_t nothing = 0;
  const dds::PixelSink probe{&nothing, static_cast<ptrdiff_t>(dds::BytesPerPixel(layout) * target.width), target.width,
                             target.height, layout};
  status = dds::DecodeRows(load.first, 0, 0, &nothing, probe);
  if (!status.ok()) return ToHResult(status);

  // One buffer a thread, within the budget of all of them.
  const dds::BandRunner& runner = parallel::TheBandRunner();
  size_t bandBytes = kFileBandBudgetBytes / runner.Threads();
  if (bandBytes > kMostFileBandBytes) bandBytes = kMostFileBandBytes;
  const uint64_t rowsPerBand = bandBytes / range.rowBytes == 0 ? 1 : bandBytes / range.rowBytes;
  const uint32_t bandRows = rowsPerBand < range.rowCount ? static_cast<uint32_t>(rowsPerBand) : range.rowCount;
  const uint32_t bands = (range.rowCount + bandRows - 1) / bandRows;

  // A job of so many bands runs on no more threads than it has bands.
  const uint32_t threads = runner.Threads() < bands ? runner.Threads() : bands;
  if (!load.buffers.Allocate(threads, static_cast<size_t>(range.rowBytes) * bandRows)) {
    return kOutOfMemory;
  }
  LockedRect locked{0, nullptr};
  HResult result = surface->LockRect(&locked, nullptr, 0);
  if (!Succeeded(result)) return result;
  load.file = &file;
  load.bandRows = bandRows;
  load.sink = dds::PixelSink{locked.bits, locked.pitch, target.width, target.height, layout};
  const uint64_t bandOutputBytes = uint64_t{bandRows} * range.rowHeight * target.width * dds::BytesPerPixel(layout);
  runner.Run(bands, bandOutputBytes, LoadBands, &load);
  result = surface->UnlockRect();
  if (!load.failed.load()) return result;
  // The refusal's reason kept on the calling thread, not the worker's.
  return load.refusal.ok() ? load.failure : ToHResult(load.refusal);
}

}  // namespace brellin::graphics
