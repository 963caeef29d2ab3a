#include "thumbnail/box_filter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "parallel/band_runner.h"
#include "thumbnail/thumbnail_size.h"

namespace brellin::thumbnail {

namespace {

struct Tap {
  uint32_t index;
  float weight;
};

// For each of outCount outputs over inCount inputs: the inputs it covers, first[out] to
// first[out + 1] in taps, with their share of it.
struct Taps {
  std::vector<uint32_t> first;
  std::vector<Tap> taps;
};

Taps BoxTaps(uint32_t inCount, uint32_t outCount) {
  const double scale = static_cast<double>(inCount) / outCount;
  Taps result;
  result.first.reserve(outCount + 1);
  for (uint32_t out = 0; out < outCount; ++out) {
    result.first.push_back(static_cast<uint32_t>(result.taps.size()));
    const double start = out * scale;
    const double end = std::min<double>((out + 1) * scale, inCount);
    for (uint32_t in = static_cast<uint32_t>(start); in < inCount && in < end; ++in) {
      const double covered = std::min<double>(end, in + 1.0) - std::max<double>(start, in);
      if (covered > 0) result.taps.push_back({in, static_cast<float>(covered / scale)});
    }
  }
  result.first.push_back(static_cast<uint32_t>(result.taps.size()));
  return result;
}

uint8_t ToByte(float value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// Output rows [begin, end): each source row they cover filtered across, then summed down into
// alpha-weighted colours and alpha, so no intermediate picture is kept.
void ShrinkRows(const Picture& source, const Taps& columns, const Taps& rows, uint32_t begin, uint32_t end,
                Picture* result) {
  const uint32_t width = result->width;
  std::vector<float> sums(size_t{width} * 4);
  for (uint32_t y = begin; y < end; ++y) {
    std::fill(sums.begin(), sums.end(), 0.0f);
    for (uint32_t r = rows.first[y]; r < rows.first[y + 1]; ++r) {
      const Tap& down = rows.taps[r];
      const uint8_t* in = source.rgba.data() + size_t{down.index} * source.width * 4;
      for (uint32_t x = 0; x < width; ++x) {
        float sum[4] = {0, 0, 0, 0};
        for (uint32_t c = columns.first[x]; c < columns.first[x + 1]; ++c) {
          const Tap& across = columns.taps[c];
          const uint8_t* pixel = in + size_t{across.index} * 4;
          const float alphaWeight = across.weight * pixel[3];
          sum[0] += alphaWeight * pixel[0];
          sum[1] += alphaWeight * pixel[1];
          sum[2] += alphaWeight * pixel[2];
          sum[3] += alphaWeight;
        }
        float* total = sums.data() + size_t{x} * 4;
        for (int i = 0; i < 4; ++i) total[i] += down.weight * sum[i];
      }
    }
    uint8_t* out = result->rgba.data() + size_t{y} * width * 4;
    for (uint32_t x = 0; x < width; ++x) {
      const float* total = sums.data() + size_t{x} * 4;
      const float alpha = total[3];
      for (int c = 0; c < 3; ++c) out[x * 4 + c] = alpha > 0 ? ToByte(total[c] / alpha) : 0;
      out[x * 4 + 3] = ToByte(alpha);
    }
  }
}

// Whole factors, the usual case of power-of-two textures: each output pixel the plain mean of its
// block, in integers, without the taps' weights.
void ShrinkRowsWhole(const Picture& source, uint32_t factorX, uint32_t factorY, uint32_t begin, uint32_t end,
                     Picture* result) {
  const uint32_t width = result->width;
  const uint64_t count = uint64_t{factorX} * factorY;
  std::vector<uint64_t> sums(size_t{width} * 4);
  for (uint32_t y = begin; y < end; ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    for (uint32_t row = y * factorY; row < (y + 1) * factorY; ++row) {
      const uint8_t* in = source.rgba.data() + size_t{row} * source.width * 4;
      for (uint32_t x = 0; x < width; ++x) {
        uint32_t sum[4] = {0, 0, 0, 0};  // at most 255 × 255 × factorX: well within 32 bits
        const uint8_t* pixel = in + size_t{x} * factorX * 4;
        for (uint32_t i = 0; i < factorX; ++i, pixel += 4) {
          sum[0] += uint32_t{pixel[0]} * pixel[3];
          sum[1] += uint32_t{pixel[1]} * pixel[3];
          sum[2] += uint32_t{pixel[2]} * pixel[3];
          sum[3] += pixel[3];
        }
        uint64_t* total = sums.data() + size_t{x} * 4;
        for (int c = 0; c < 4; ++c) total[c] += sum[c];
      }
    }
    uint8_t* out = result->rgba.data() + size_t{y} * width * 4;
    for (uint32_t x = 0; x < width; ++x) {
      const uint64_t* total = sums.data() + size_t{x} * 4;
      const uint64_t alpha = total[3];
      for (int c = 0; c < 3; ++c) out[x * 4 + c] = alpha > 0 ? static_cast<uint8_t>((total[c] + alpha / 2) / alpha) : 0;
      out[x * 4 + 3] = static_cast<uint8_t>((alpha + count / 2) / count);
    }
  }
}

struct ShrinkJob {
  const Picture* source;
  const Taps* columns;
  const Taps* rows;
  bool whole;
  uint32_t width;
  uint32_t height;
  Picture* result;
};

void ShrinkBand(void* context, uint32_t, uint32_t begin, uint32_t end) {
  const ShrinkJob& job = *static_cast<const ShrinkJob*>(context);
  if (job.whole) {
    ShrinkRowsWhole(*job.source, job.source->width / job.width, job.source->height / job.height, begin, end,
                    job.result);
  } else {
    ShrinkRows(*job.source, *job.columns, *job.rows, begin, end, job.result);
  }
}

}  // namespace

Picture ShrinkBox(const Picture& source, uint32_t width, uint32_t height) {
  const Taps columns = BoxTaps(source.width, width);
  const Taps rows = BoxTaps(source.height, height);
  Picture result;
  result.width = width;
  result.height = height;
  result.rgba.resize(size_t{width} * height * 4);

  // A thumbnail of a large level without mips is read once on every core: the filter then costs
  // a fraction of the decode before it. A band's work is the source rows its output rows read.
  const bool whole = source.width % width == 0 && source.height % height == 0;
  ShrinkJob job{&source, &columns, &rows, whole, width, height, &result};
  const uint64_t sourceBytesPerRow = uint64_t{source.width} * 4 * ((source.height + height - 1) / height);
  parallel::TheBandRunner().Run(height, sourceBytesPerRow, ShrinkBand, &job);
  return result;
}

Picture ShrinkToFit(Picture picture, uint32_t size) {
  const Extent fitted = FitInside(picture.width, picture.height, size);
  if (fitted.width == picture.width && fitted.height == picture.height) return picture;
  return ShrinkBox(picture, fitted.width, fitted.height);
}

}  // namespace brellin::thumbnail
