// The reference pixels for the desktop tool's tests: one subresource as the codec decodes it,
// written raw to stdout as RGBA after a "width height\n" line. Nothing of the tool is used.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "dds/codec.h"

using namespace brellin::dds;

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: codec_rgba FILE MIP IMAGE SLICE\n");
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
    rgba.resize(size_t{range.width} * range.height * 4);
    status = Decode(bytes.data(), bytes.size(), which,
                    PixelSink{rgba.data(), static_cast<ptrdiff_t>(range.width) * 4, range.width, range.height,
                              PixelLayout::kRgba});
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
