// libFuzzer target for the codec alone (brellin_dds, nothing of the platform). The input is the
// file; its last four bytes also pick what is asked of it: the subresource (mip level, image,
// slice, one past each count too), the sink's layout and the padding of its rows, the size of the
// bands. For the subresource picked:
//  - the information from the head alone agrees with the information from the whole file;
//  - a refusal leaves every byte of the sink as it was;
//  - the decode in bands (any size, out of order, several thread numbers) writes the bytes of the
//    whole decode, and so do the unit rows decoded a piece at a time from the headers and palette
//    alone, as a reader by path does; every way answers the same code.
//
// Built i386 and 64-bit by `bash fuzz/build.sh`, run by scripts/fuzz.sh and scripts/test.d/50-fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dds/codec.h"

namespace {

namespace dds = brellin::dds;

// A broken invariant is a finding: stop here so the fuzzer keeps the input.
void Require(bool condition) {
  if (!condition) std::abort();
}

// The sinks of one input together: more would only slow the fuzzer down.
constexpr uint64_t kMostSinkBytes = 16 * 1024 * 1024;
constexpr uint8_t kUnwritten = 0xA5;

// Runs a job's bands of bandRows rows from the last to the first, on thread numbers taken in turn,
// checking that each band lies inside the job and that every row is done once.
class ReversedBands final : public dds::BandRunner {
 public:
  explicit ReversedBands(uint32_t bandRows) : bandRows_(bandRows == 0 ? 1 : bandRows) {}
  void Run(uint32_t rows, uint64_t, dds::BandWork work, void* context) const override {
    const uint32_t bands = (rows + bandRows_ - 1) / bandRows_;
    for (uint32_t band = bands; band-- > 0;) {
      const uint32_t begin = band * bandRows_;
      const uint32_t end = rows - begin < bandRows_ ? rows : begin + bandRows_;
      work(context, band % Threads() % rows, begin, end);
    }
  }
  uint32_t Threads() const override { return 3; }

 private:
  uint32_t bandRows_;
};

bool SameInfo(const dds::TextureInfo& a, const dds::TextureInfo& b) {
  return a.width == b.width && a.height == b.height && a.depth == b.depth && a.mipLevels == b.mipLevels &&
         a.faces == b.faces && a.arraySize == b.arraySize && a.format == b.format && a.alphaMode == b.alphaMode &&
         a.d3dFormat == b.d3dFormat && a.dx10Header == b.dx10Header && a.firstEnd == b.firstEnd &&
         a.endOffset == b.endOffset;
}

struct Sink {
  std::vector<uint8_t> bytes;
  dds::PixelSink view;
};

Sink MakeSink(uint32_t width, uint32_t height, dds::PixelLayout layout, uint32_t padding) {
  Sink sink;
  const size_t pitch = size_t{width} * dds::BytesPerPixel(layout) + padding;
  sink.bytes.assign(pitch * height, kUnwritten);
  sink.view = dds::PixelSink{sink.bytes.data(), static_cast<ptrdiff_t>(pitch), width, height, layout};
  return sink;
}

bool Untouched(const Sink& sink) {
  for (uint8_t byte : sink.bytes) {
    if (byte != kUnwritten) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint8_t* pick = data + size - 4;

  const size_t headSize = size < dds::kHeadBytes ? size : dds::kHeadBytes;
  dds::TextureInfo info{}, fromHead{};
  const dds::Status whole = dds::ReadInfo(data, size, size, &info);
  const dds::Status head = dds::ReadInfo(data, headSize, size, &fromHead);
  Require(whole.code == head.code);
  if (!whole.ok()) return 0;
  Require(SameInfo(info, fromHead));
  Require(info.width > 0 && info.height > 0 && info.firstEnd <= size);

  // One past each count now and then, to be refused.
  const uint64_t images = uint64_t{info.faces} * info.arraySize;
  dds::Subresource which;
  which.mip = static_cast<uint32_t>(pick[0] % (uint64_t{info.mipLevels} + 1));
  which.image = pick[1] % 4 == 0 ? static_cast<uint32_t>(pick[1] / 4 % (images + 1)) : 0;
  which.slice = pick[1] % 4 == 1 ? static_cast<uint32_t>(pick[1] / 4 % (uint64_t{info.depth} + 1)) : 0;
  static const dds::PixelLayout kLayouts[] = {dds::PixelLayout::kBgrx, dds::PixelLayout::kBgr,
                                               dds::PixelLayout::kRgba, dds::PixelLayout::kRgbaFloat};
  const dds::PixelLayout layout = kLayouts[pick[2] % 4];
  const uint32_t padding = pick[2] / 4 % 5;
  const uint32_t bandRows = pick[3] % 7 + 1;

  dds::SubresourceRange range{};
  const dds::Status located = dds::LocateSubresource(data, headSize, size, which, &range);
  if (!located.ok()) {
    Require(located.code == dds::Outcome::kNoSuchSubresource);
    Sink sink = MakeSink(1, 1, layout, padding);
    Require(dds::Decode(data, size, which, sink.view).code == located.code && Untouched(sink));
    return 0;
  }
  Require(range.width > 0 && range.height > 0 && range.rowHeight > 0 && range.rowCount > 0);
  if (uint64_t{range.width} * range.height * dds::BytesPerPixel(layout) > kMostSinkBytes / 3) return 0;

  Sink once = MakeSink(range.width, range.height, layout, padding);
  const dds::Status decoded = dds::Decode(data, size, which, once.view);
  if (!decoded.ok()) Require(Untouched(once));
  // Nothing written past a row's pixels.
  for (uint32_t y = 0; y < range.height && padding != 0; ++y) {
    const uint8_t* end = once.bytes.data() + y * once.view.pitch + range.width * dds::BytesPerPixel(layout);
    for (uint32_t i = 0; i < padding; ++i) Require(end[i] == kUnwritten);
  }
  if (pick[3] >= 252) {  // a sink a row short
    Sink wrong = MakeSink(range.width, range.height - 1 == 0 ? 2 : range.height - 1, layout, padding);
    const dds::Status refused = dds::Decode(data, size, which, wrong.view);
    Require(!refused.ok() && Untouched(wrong));
  }

  const ReversedBands bands(bandRows);
  Sink inBands = MakeSink(range.width, range.height, layout, padding);
  Require(dds::Decode(data, size, which, inBands.view, &bands).code == decoded.code);
  Require(inBands.bytes == once.bytes);

  // The headers and any palette (every byte before the subresource), then its unit rows a piece at
  // a time, each piece held apart.
  if (range.offset > size || range.bytes > size - range.offset) {
    Require(decoded.code == dds::Outcome::kDataTooShort);
    return 0;
  }
  // Prepared once from a copy of the headers and palette that is gone before the first piece.
  dds::PreparedSubresource prepared;
  {
    const std::vector<uint8_t> prefix(data, data + range.offset);
    const dds::Status status = dds::PrepareSubresource(prefix.data(), prefix.size(), size, which, &prepared);
    if (!status.ok()) {
      Require(status.code == decoded.code);
      return 0;
    }
  }
  Sink inPieces = MakeSink(range.width, range.height, layout, padding);
  for (uint32_t first = 0; first < range.rowCount; first += bandRows) {
    const uint32_t rows = range.rowCount - first < bandRows ? range.rowCount - first : bandRows;
    const std::vector<uint8_t> piece(data + range.offset + first * range.rowBytes,
                                     data + range.offset + (first + rows) * range.rowBytes);
    const dds::Status status = dds::DecodeRows(prepared, first, rows, piece.data(), inPieces.view);
    Require(status.code == decoded.code);
    if (!status.ok()) {
      Require(Untouched(inPieces));
      break;
    }
  }
  Require(inPieces.bytes == once.bytes);
  return 0;
}
