// The Qt plug-in's two speed rows, in one process through Qt's own loader (QT_PLUGIN_PATH at the
// plug-in): QImageReader::read of a large BC7 file against the codec's own RGBA decode of it on all
// cores (from memory into a fresh block, as the reader's picture is fresh), and a 256 × 256 scaled
// read of the same picture with mips.
//   qt-reader-bench BC7_FILE BC7_FILE_WITH_MIPS
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>

#include "bench/timing.h"
#include "dds/codec.h"
#include "parallel/band_runner.h"

namespace {

std::vector<uint8_t> ReadWhole(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Row(const char* what, const bench::Timing& timing) {
  std::printf("%-44s median %8.2f ms  min %8.2f  max %8.2f  (%d runs)\n", what, timing.medianMs, timing.minMs,
              timing.maxMs, timing.runs);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qt-reader-bench BC7_FILE BC7_FILE_WITH_MIPS\n");
    return 2;
  }
  const std::vector<uint8_t> bytes = ReadWhole(argv[1]);
  brellin::dds::SubresourceRange range{};
  if (!brellin::dds::LocateSubresource(bytes.data(), bytes.size(), bytes.size(), {}, &range).ok()) {
    std::fprintf(stderr, "%s: not a file the codec reads\n", argv[1]);
    return 1;
  }
  const size_t pictureBytes = size_t{range.width} * range.height * 4;
  const bench::Timing codec = bench::Measure(5, 1.0, 50, [&] {
    std::unique_ptr<uint8_t[]> fresh(new uint8_t[pictureBytes]);
    const double start = bench::Now();
    const brellin::dds::PixelSink sink{fresh.get(), static_cast<ptrdiff_t>(range.width) * 4, range.width,
                                       range.height, brellin::dds::PixelLayout::kRgba};
    if (!brellin::dds::Decode(bytes.data(), bytes.size(), {}, sink, &brellin::parallel::TheBandRunner()).ok()) {
      std::abort();
    }
    return bench::Now() - start;
  });
  const auto readerRun = [](const char* path, QSize scaled) {
    return [path, scaled] {
      const double start = bench::Now();
      QImageReader reader(QString::fromLocal8Bit(path));
      if (scaled.isValid()) reader.setScaledSize(scaled);
      const QImage image = reader.read();
      const double seconds = bench::Now() - start;
      if (image.isNull() || (scaled.isValid() && image.size() != scaled)) std::abort();
      return seconds;
    };
  };
  const bench::Timing read = bench::Measure(5, 1.0, 50, readerRun(argv[1], QSize()));
  const bench::Timing scaled = bench::Measure(20, 1.0, 500, readerRun(argv[2], QSize(256, 256)));

  std::printf("%u x %u BC7, Qt %s\n", range.width, range.height, qVersion());
  Row("codec RGBA decode, all cores, fresh block", codec);
  Row("QImageReader::read", read);
  Row("QImageReader::read, scaled 256 x 256 (mips)", scaled);
  const double readRatio = read.medianMs / codec.medianMs;
  const double scaledShare = scaled.medianMs / read.medianMs;
  std::printf("read / codec decode: %.2f (target at most 1.5); scaled / read: 1/%.0f (target under 1/50)\n",
              readRatio, 1 / scaledShare);
  int status = 0;
  if (readRatio > 1.5) std::printf("FAIL: QImageReader::read over 1.5 x the codec's decode\n"), status = 1;
  if (scaledShare >= 1.0 / 50) std::printf("FAIL: the scaled read not under a fiftieth of the read\n"), status = 1;
  return status;
}
