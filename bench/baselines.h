// What the plug-in's times are held against, measured in the same run on the same byte counts:
// copying a surface's bytes, copying a DIB's bytes, and packing a surface into a DIB.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/report.h"

namespace bench {

struct RunSettings {
  int minRuns = 15;
  double minSeconds = 0.3;
  int maxRuns = 2000;
};

// The reused-buffer kinds measure the work alone. The "fresh" kinds write into a block fresh from
// the system for each run (fresh_block.h), as an opening (its surface) and a decode (the host's
// block) must, so they also pay the kernel's first touch of every page.
enum class BaselineKind {
  kMemcpySurface,       // width x height x 4 bytes into a reused buffer
  kMemcpySurfaceFresh,  // the same into a fresh block, as the surface is
  kMemcpyDib,           // the DIB's bytes (40 + padded 3-byte rows) into a reused buffer
  kMemcpyDibFresh,      // the same into a fresh block, as a decode's zero-filled block is
  kPackPlain,           // the plain 4-to-3 loop into a reused DIB-sized block
  kPackFresh,           // the plain loop into a fresh block
  kPackWide,            // the proposed word-wide 4-to-3 loop into a reused block
  kPackFreshHuge,       // the plain loop into a fresh block asked to use huge pages; fails without them
};

// The fresh twin of a reused-buffer kind (itself for the others).
BaselineKind FreshTwin(BaselineKind kind);

class Baselines {
 public:
  explicit Baselines(const RunSettings& settings) : settings_(settings) {}

  // Measured on first use; every measured row is kept for the table.
  const TimedRow& Get(BaselineKind kind, uint32_t width, uint32_t height);
  const std::vector<TimedRow>& rows() const { return rows_; }

 private:
  TimedRow MeasureRow(BaselineKind kind, uint32_t width, uint32_t height) const;

  RunSettings settings_;
  std::map<std::string, size_t> byName_;
  std::vector<TimedRow> rows_;
};

}  // namespace bench
