// The reference pixels for the desktop tool's tests: one subresource as the codec decodes it,
// written raw to stdout as RGBA after a "width height\n" line. Nothing of the tool is used.
// With --time, only the decode's milliseconds, for the benchmark; with --float, the RGBA float
// layout's four native floats a pixel.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "dds/codec.h"

using namespace brellin::dds;

int main(int argc, char** argv) {
  const bool timed = argc == 6 && std::strcmp(argv[5], "--time") == 0;
  const bool floats = argc == 6 && std::strcmp(argv[5], "--float") == 0;
  if (argc != 5 && !timed && !floats) {
    std::fprintf(stderr, "usage: codec_rgba FILE MIP IMAGE SLICE [--time | --float]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Subresource which{static_cast<uint32_t>(std::atoi(argv[2])), static_cast<uint32_t>(std::atoi(argv[3])),
                          static_cast<uint32_t>(std::atoi(argv[4]))};
  SubresourceRange range{};
  Status status = LocateSubresource(bytes.data(), bytes.size(), bytes.size(), which, &range);
  std::vector<uint8_t> rgba;
  if (status.ok()) {
    const PixelLayout layout = floats ? PixelLayout::kRgbaFloat : PixelLayout::kRgba;
    rgba.resize(size_t{range.width} * range.height * BytesPerPixel(layout));
    const auto start = std::chrono::steady_clock::now();
    status = Decode(bytes.data(), bytes.size(), which,
                    PixelSink{rgba.data(), static_cast<ptrdiff_t>(range.width) * BytesPerPixel(layout), range.width,
                              range.height, layout});
    if (timed && status.ok()) {
      std::printf("%.3f\n", std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      return 0;
    }
  }
  if (!status.ok()) {
    char text[256];
    DescribeStatus(status, text, sizeof text);
    std::fprintf(stderr, "%s\n", text);
    return 1;
  }
  std::printf("%u %u\n", range.width, range.height);
  std::fwrite(rgba.data(), 1, rgba.size(), stdout);
  return 0;
}
