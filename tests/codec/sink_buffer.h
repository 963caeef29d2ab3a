// A std::vector-backed pixel sink, and the first (or any) subresource of a file decoded into one:
// the codec's tests read pixels back without any surface of the platform.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "dds/codec.h"
#include "tests/builders/dds_bytes.h"

namespace dds_test {

// The layouts whose first three bytes are blue, green, red.
constexpr brellin::dds::PixelLayout kBgrLayouts[] = {brellin::dds::PixelLayout::kBgr, brellin::dds::PixelLayout::kBgrx};

// width x height pixels of the layout, each row followed by padding bytes, all filled with fill.
class SinkBuffer {
 public:
  SinkBuffer(uint32_t width, uint32_t height, brellin::dds::PixelLayout layout, uint32_t padding = 0,
             uint8_t fill = 0xA5)
      : width_(width),
        height_(height),
        layout_(layout),
        pitch_(size_t{width} * brellin::dds::BytesPerPixel(layout) + padding),
        bytes_(pitch_ * height, fill) {}

  brellin::dds::PixelSink sink() { return {bytes_.data(), static_cast<ptrdiff_t>(pitch_), width_, height_, layout_}; }
  const Bytes& bytes() const { return bytes_; }
  size_t pitch() const { return pitch_; }

  // The first channels bytes of every pixel, row by row.
  Bytes Channels(uint32_t channels) const {
    const uint32_t pixelBytes = brellin::dds::BytesPerPixel(layout_);
    Bytes out;
    for (uint32_t y = 0; y < height_; ++y) {
      const uint8_t* row = bytes_.data() + y * pitch_;
      for (uint32_t x = 0; x < width_; ++x)
        out.insert(out.end(), row + x * pixelBytes, row + x * pixelBytes + channels);
    }
    return out;
  }
  Bytes Bgr() const { return Channels(3); }

 private:
  uint32_t width_, height_;
  brellin::dds::PixelLayout layout_;
  size_t pitch_;
  Bytes bytes_;
};

// With BRELLIN_TEST_BAND_THREADS=N the suite's decodes run in bands of one row taken by N threads,
// so every expected byte holds for the codec's bands too; unset, the codec runs on the calling
// thread alone.
class OneRowBands final : public brellin::dds::BandRunner {
 public:
  explicit OneRowBands(unsigned threads)
      : threads_(threads < 1 ? 1 : threads > brellin::dds::kMostBandThreads ? brellin::dds::kMostBandThreads : threads) {}
  void Run(uint32_t rows, uint64_t, brellin::dds::BandWork work, void* context) const override {
    std::atomic<uint32_t> next{0};
    const auto take = [&](uint32_t thread) {
      for (uint32_t row = next++; row < rows; row = next++) work(context, thread, row, row + 1);
    };
    std::vector<std::thread> helpers;
    for (uint32_t i = 1; i < threads_ && i < rows; ++i) helpers.emplace_back(take, i);
    take(0);
    for (std::thread& helper : helpers) helper.join();
  }
  uint32_t Threads() const override { return threads_; }

 private:
  uint32_t threads_;
};

inline const brellin::dds::BandRunner* TestBands() {
  static const char* const threads = std::getenv("BRELLIN_TEST_BAND_THREADS");
  static const OneRowBands runner(threads != nullptr ? static_cast<unsigned>(std::atoi(threads)) : 1);
  return threads != nullptr ? &runner : nullptr;
}

// Decodes one subresource of file into a sink of its size; on success *out holds its pixels.
inline brellin::dds::Status DecodeInto(const Bytes& file, brellin::dds::PixelLayout layout, Bytes* out,
                                       const brellin::dds::Subresource& which = {}, uint32_t channels = 3) {
  brellin::dds::SubresourceRange range{};
  const brellin::dds::Status located =
      brellin::dds::LocateSubresource(file.data(), file.size(), file.size(), which, &range);
  if (!located.ok()) return located;
  SinkBuffer buffer(range.width, range.height, layout);
  const brellin::dds::Status status = brellin::dds::Decode(file.data(), file.size(), which, buffer.sink(), TestBands());
  if (status.ok()) *out = buffer.Channels(channels);
  return status;
}

// Blue, green, red of the first subresource.
inline brellin::dds::Status DecodeBgr(const Bytes& file, brellin::dds::PixelLayout layout, Bytes* bgr) {
  return DecodeInto(file, layout, bgr);
}

}  // namespace dds_test
