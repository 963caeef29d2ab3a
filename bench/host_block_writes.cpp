#include <cstring>
#include <string>

#include "bench/platform_costs.h"
#include "graphics/global_memory.h"
#include "parallel/band_runner.h"

namespace bench {

namespace {

constexpr uint32_t kRowBytes = 4096 * 3;

struct Block {
  uint8_t* bytes;
  size_t size;
};

void WriteRows(void* context, uint32_t begin, uint32_t end) {
  const Block& block = *static_cast<const Block*>(context);
  const size_t first = size_t{begin} * kRowBytes;
  const size_t last = size_t{end} * kRowBytes < block.size ? size_t{end} * kRowBytes : block.size;
  std::memset(block.bytes + first, 0x5A, last - first);
}

void WriteInBands(const Block& block) {
  const uint32_t rows = static_cast<uint32_t>((block.size + kRowBytes - 1) / kRowBytes);
  brellin::parallel::TheBandRunner().Run(rows, kRowBytes, WriteRows, const_cast<Block*>(&block));
}

}  // namespace

TimedRow TimeHostBlockWrites(size_t bytes, bool fresh, const RunSettings& settings) {
  TimedRow row;
  row.name = "host block " + std::to_string(bytes >> 20) + " MiB written in bands" + (fresh ? " fresh+free" : " warm");
  Block warm{nullptr, bytes};
  if (!fresh) {
    warm.bytes = static_cast<uint8_t*>(brellin::graphics::AllocateGlobalBlock(bytes));
    if (warm.bytes == nullptr) {
      row.failure = "no block";
      return row;
    }
    WriteInBands(warm);
  }
  bool failed = false;
  row.timing = Measure(settings.minRuns, settings.minSeconds, settings.maxRuns, [&] {
    const double start = Now();
    if (!fresh) {
      WriteInBands(warm);
      return Now() - start;
    }
    const Block block{static_cast<uint8_t*>(brellin::graphics::AllocateGlobalBlock(bytes)), bytes};
    if (block.bytes == nullptr) {
      failed = true;
      return Now() - start;
    }
    WriteInBands(block);
    brellin::graphics::ReleaseGlobalBlock(block.bytes);
    return Now() - start;
  });
  if (warm.bytes != nullptr) brellin::graphics::ReleaseGlobalBlock(warm.bytes);
  if (failed) row.failure = "no block";
  return row;
}

}  // namespace bench
