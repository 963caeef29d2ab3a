// brellin-host info FILE [--from-memory]: what the plug-in tells a viewer about an image.
#include <cstdio>

#include "host/commands.h"
#include "host/image_session.h"

namespace host {

int RunInfo(const PluginApi& api, int argc, char** argv) {
  ImageOptions options;
  std::string error;
  // A wrong command line ends with exit code 2, while a file that cannot be opened or described
  // ends with 1.
  if (!ParseImageOptions(argc, argv, &options, &error) || options.positional.size() != 1) {
    std::fprintf(stderr, "brellin-host: %s\nusage: brellin-host info FILE [--from-memory]\n",
                 error.empty() ? "info wants one FILE" : error.c_str());
    return 2;
  }
  const std::string& path = options.positional[0];
  OpenImage image(api, path, options.fromMemory);
  if (!image.ok()) {
    std::fprintf(stderr, "brellin-host: %s\n", image.error().c_str());
    return 1;
  }
  brellin::ImageInfo info{};
  const int32_t infoStatus = api.GetImageInfo(image.handle(), &info);
  brellin::PageInfo page{};
  // Page 0 is asked for even if the image query failed; both statuses are checked together below,
  // and the image's is reported first when both are nonzero.
  const int32_t pageStatus = api.GetPageInfo(image.handle(), 0, &page);
  if (infoStatus != 0 || pageStatus != 0) {
    std::fprintf(stderr, "brellin-host: no information for %s: %s\n", path.c_str(),
                 DescribeStatus(api, infoStatus != 0 ? infoStatus : pageStatus).c_str());
    return 1;
  }
  const auto formatByte = [&info](int shift) {
    const char c = static_cast<char>(info.formatId >> shift);
    return c >= 0x20 && c < 0x7F ? c : '?';
  };
  std::printf("file:       %s (%s)\n", path.c_str(), options.fromMemory ? "from memory" : "by path");
  std::printf("size:       %d x %d\n", info.width, info.height);
  std::printf("bit count:  %d\n", info.bitCount);
  std::printf("format id:  0x%08X \"%c%c%c%c\"\n", info.formatId, formatByte(0), formatByte(8), formatByte(16),
              formatByte(24));
  std::printf("page:       %d x %d, %d bits\n", page.width, page.height, page.bitCount);
  return 0;
}

}  // namespace host
