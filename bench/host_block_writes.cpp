#include <cstring>
#include <string>

#include "bench/platform_costs.h"
#include "graphics/global_memory.h"
#include "parallel/band_runner.h"

namespace bench {

namespace {

struct Block {
  uint8_t* bytes;
  size_t rowBytes;
};

void WriteRows(void* context, uint32_t, uint32_t begin, uint32_t end) {
  const Block& block = *static_cast<const Block*>(context);
  std::memset(block.bytes + begin * block.rowBytes, 0x5A, (end - begin) * block.rowBytes);
}

void WriteInBands(Block block, uint32_t rows) {
  brellin::parallel::TheBandRunner().Run(rows, block.rowBytes, WriteRows, &block);
}

}  // namespace

TimedRow TimeHostBlockWrites(size_t rowBytes, uint32_t rows, bool fresh, const RunSettings& settings) {
  const size_t bytes = rowBytes * rows;
  TimedRow row;
  row.name = "host block " + std::to_string(bytes >> 20) + " MiB written in bands" + (fresh ? " fresh+free" : " warm");
  bool failed = false;
  if (fresh) {
    row.timing = Measure(settings.minRuns, settings.minSeconds, settings.maxRuns, [&] {
      const double start = Now();
      const Block block{static_cast<uint8_t*>(brellin::graphics::AllocateGlobalBlock(bytes)), rowBytes};
      if (block.bytes == nullptr) {
        // Measure still gets a duration for this run; the failure is reported on the row
        // afterwards.
        failed = true;
      } else {
        WriteInBands(block, rows);
        brellin::graphics::ReleaseGlobalBlock(block.bytes);
      }
      return Now() - start;
    });
  } else {
    const Block warm{static_cast<uint8_t*>(brellin::graphics::AllocateGlobalBlock(bytes)), rowBytes};
    failed = warm.bytes == nullptr;
    if (!failed) {
      // An untimed first pass touches the pages, so the timed runs find them already mapped.
      WriteInBands(warm, rows);
      row.timing = Measure(settings.minRuns, settings.minSeconds, settings.maxRuns, [&] {
        const double start = Now();
        WriteInBands(warm, rows);
        return Now() - start;
      });
      brellin::graphics::ReleaseGlobalBlock(warm.bytes);
    }
  }
  if (failed) row.failure = "no block";
  return row;
}

}  // namespace bench
