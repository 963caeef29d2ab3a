/*
 * Times plain memory work, copying and 4-to-3 packing, so that other measurements of the same
 * image size have something to be held against. A request is turned into a name, which is both the
 * row's label and the key under which a finished row is found again, so a kind and size is
 * measured once. A new measurement prepares touched buffers first, then hands Measure a closure
 * that times one run and returns its duration. Reused-buffer kinds write to one destination
 * throughout, while fresh kinds allocate and free a block in each run.
 */
#include "bench/baselines.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench/fresh_block.h"
#include "bench/pixel_pack.h"

namespace bench {

namespace {

constexpr size_t kDibHeaderBytes = 40;

std::string SizeText(uint32_t width, uint32_t height) { return std::to_string(width) + "x" + std::to_string(height); }

// Two kinds must never share a name for the same size, or Get would return the row of one for the
// other.
std::string BaselineName(BaselineKind kind, uint32_t width, uint32_t height) {
  const std::string size = SizeText(width, height);
  switch (kind) {
    case BaselineKind::kMemcpySurface: return "memcpy surface " + size + "x4";
    case BaselineKind::kMemcpySurfaceFresh: return "memcpy surface " + size + "x4 fresh";
    case BaselineKind::kMemcpyDib: return "memcpy DIB " + size + "x3";
    case BaselineKind::kMemcpyDibFresh: return "memcpy DIB " + size + "x3 fresh";
    case BaselineKind::kPackPlain: return "pack 4-to-3 " + size;
    case BaselineKind::kPackFresh: return "pack 4-to-3 " + size + " fresh";
    case BaselineKind::kPackWide: return "pack 4-to-3 wide " + size;
    case BaselineKind::kPackFreshHuge: return "pack 4-to-3 " + size + " fresh huge";
  }
  return "?";
}

// A buffer whose pages are all mapped and written, so no run pays for first touches.
std::unique_ptr<uint8_t[]> TouchedBuffer(size_t bytes, uint8_t seed) {
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[bytes]);
  for (size_t i = 0; i < bytes; ++i) buffer[i] = uint8_t(i * 131 + seed);
  return buffer;
}

// Keeps the compiler from dropping work whose result nobody reads.
volatile uint8_t gSink;

}  // namespace

// A kind that comes back unchanged has no twin, which is how a caller can tell.
BaselineKind FreshTwin(BaselineKind kind) {
  switch (kind) {
    case BaselineKind::kMemcpySurface: return BaselineKind::kMemcpySurfaceFresh;
    case BaselineKind::kMemcpyDib: return BaselineKind::kMemcpyDibFresh;
    case BaselineKind::kPackPlain: return BaselineKind::kPackFresh;
    default: return kind;
  }
}

// The reference points into rows_ and can dangle once a later call measures a new row and the
// vector grows, so callers copy what they need first. The map holds indices for the same reason.
const TimedRow& Baselines::Get(BaselineKind kind, uint32_t width, uint32_t height) {
  const std::string name = BaselineName(kind, width, height);
  auto found = byName_.find(name);
  if (found != byName_.end()) return rows_[found->second];
  rows_.push_back(MeasureRow(kind, width, height));
  byName_[name] = rows_.size() - 1;
  return rows_.back();
}

TimedRow Baselines::MeasureRow(BaselineKind kind, uint32_t width, uint32_t height) const {
  TimedRow row;
  row.name = BaselineName(kind, width, height);
  row.megapixels = double(width) * height / 1e6;
  // Leaves before anything is allocated; without huge pages the block would be nullptr and the run
  // below would abort.
  if (kind == BaselineKind::kPackFreshHuge && WhyNoHugePages() != nullptr) {
    row.failure = WhyNoHugePages();
    return row;
  }
  const size_t pitch = size_t(width) * 4;
  const size_t surfaceBytes = pitch * height;
  // For 4096 x 4096 this is 40 + 12288 x 4096 = 50331688 bytes.
  const size_t dibBytes = kDibHeaderBytes + DibRowBytes(width) * height;
  std::unique_ptr<uint8_t[]> surface = TouchedBuffer(surfaceBytes, 1);
  const bool surfaceSized = kind == BaselineKind::kMemcpySurface || kind == BaselineKind::kMemcpySurfaceFresh;
  const size_t destinationBytes = surfaceSized ? surfaceBytes : dibBytes;
  std::unique_ptr<uint8_t[]> destination = TouchedBuffer(destinationBytes, 2);
  uint8_t* out = destination.get();
  const uint8_t* in = surface.get();

  auto work = [&]() -> double {
    double start = 0, stop = 0;
    switch (kind) {
      case BaselineKind::kMemcpySurface:
        start = Now();
        std::memcpy(out, in, surfaceBytes);
        stop = Now();
        break;
      case BaselineKind::kMemcpyDib:
        start = Now();
        std::memcpy(out, in, dibBytes);
        stop = Now();
        break;
      case BaselineKind::kPackPlain:
        start = Now();
        PackRowsPlain(in, pitch, width, height, out + kDibHeaderBytes);
        stop = Now();
        break;
      case BaselineKind::kPackWide:
        start = Now();
        PackRowsWide(in, pitch, width, height, out + kDibHeaderBytes);
        stop = Now();
        break;
      case BaselineKind::kMemcpySurfaceFresh: {
        // The clock covers the allocation and the writes, whose page faults are the point of a
        // fresh run, but stops before the block is read back and freed.
        start = Now();
        uint8_t* block = AllocateFreshBlock(surfaceBytes);
        // A run has only a duration to return, so a refused block ends the process.
        if (block == nullptr) std::abort();
        std::memcpy(block, in, surfaceBytes);
        stop = Now();
        gSink = block[surfaceBytes - 1];
        FreeFreshBlock(block, surfaceBytes);
        break;
      }
      case BaselineKind::kMemcpyDibFresh:
      case BaselineKind::kPackFresh:
      case BaselineKind::kPackFreshHuge: {
        start = Now();
        uint8_t* block =
            kind == BaselineKind::kPackFreshHuge ? AllocateFreshHugeBlock(dibBytes) : AllocateFreshBlock(dibBytes);
        if (block == nullptr) std::abort();
        if (kind == BaselineKind::kMemcpyDibFresh) {
          std::memcpy(block, in, dibBytes);
        } else {
          PackRowsPlain(in, pitch, width, height, block + kDibHeaderBytes);
        }
        stop = Now();
        gSink = block[dibBytes - 1];
        FreeFreshBlock(block, dibBytes);
        break;
      }
    }
    gSink = out[destinationBytes / 2];
    return stop - start;
  };
  row.timing = Measure(settings_.minRuns, settings_.minSeconds, settings_.maxRuns, work);
  return row;
}

}  // namespace bench
