// The codec's own RGBA decode of level 0 of a file on the band runner (every core the process may
// use), into a buffer already written once: the least a loader's decode can cost. Prints the best
// of RUNS in milliseconds. Built in the pixbuf preset for bench/pixbuf-bench.sh.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "dds/codec.h"
#include "parallel/band_runner.h"

using namespace brellin;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: codec_decode_time FILE RUNS\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  dds::SubresourceRange range{};
  if (!dds::LocateSubresource(bytes.data(), bytes.size(), bytes.size(), {}, &range).ok()) return 1;
  std::vector<uint8_t> rgba(size_t{range.width} * range.height * 4, 1);
  const dds::PixelSink sink{rgba.data(), static_cast<ptrdiff_t>(range.width) * 4, range.width, range.height,
                            dds::PixelLayout::kRgba};
  double best = 1e30;
  for (int run = 0; run < std::atoi(argv[2]); ++run) {
    const auto start = std::chrono::steady_clock::now();
    if (!dds::Decode(bytes.data(), bytes.size(), {}, sink, &parallel::TheBandRunner()).ok()) return 1;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms < best) best = ms;
  }
  std::printf("%.3f\n", best);
  return 0;
}
