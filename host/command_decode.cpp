// brellin-host decode FILE OUT [--crop L,T,R,B] [--from-memory]: the whole-page decode, the DIB
// block saved as a picture and then freed as the viewer frees it.
#include <cstdio>

#include "host/commands.h"
#include "host/image_files.h"
#include "host/image_session.h"

namespace host {

int RunDecode(const PluginApi& api, int argc, char** argv) {
  ImageOptions options;
  std::string error;
  // A whole-page decode has no target size, so --size and --fit are refused rather than ignored.
  // When parsing succeeded but the arguments do not suit, error is still empty and the usage text
  // supplies its own reason.
  if (!ParseImageOptions(argc, argv, &options, &error) || options.positional.size() != 2 || options.hasSize ||
      options.fit) {
    std::fprintf(stderr,
                 "brellin-host: %s\nusage: brellin-host decode FILE OUT.bmp|OUT.png [--crop L,T,R,B] "
                 "[--from-memory]\n",
                 error.empty() ? "decode wants FILE and OUT" : error.c_str());
    return 2;
  }
  const std::string& path = options.positional[0];
  const std::string& out = options.positional[1];
  OpenImage image(api, path, options.fromMemory);
  if (!image.ok()) {
    std::fprintf(stderr, "brellin-host: %s\n", image.error().c_str());
    return 1;
  }
  brellin::DecodeRequest request{};
  // Without --crop the request stays all zero, so cropFlag is 0.
  if (options.hasCrop) {
    request.cropFlag = 1;
    request.cropRect = options.crop;
  }
  brellin::DecodeResult result{};
  const int32_t status = api.PageDecode(image.handle(), &request, &result);
  // The rectangle lives in result, not in the DIB block, so it can still be printed after the
  // block is freed.
  const brellin::HostRect& r = result.decodedRect;
  if (status != 0 || result.dib == nullptr) {
    // A status of 0 with no block is a failure too; -6 stands in for it so that the message does
    // not describe a success.
    std::fprintf(stderr, "brellin-host: cannot decode %d,%d,%d,%d of %s: %s\n", r.left, r.top, r.right, r.bottom,
                 path.c_str(), DescribeStatus(api, status != 0 ? status : -6).c_str());
    return 1;
  }
  Picture picture;
  const bool read = PictureFromDib(result.dib, &picture, &error);
  // PictureFromDib has copied the pixels by now, so the block can go before its answer is checked.
  // Freeing it here covers both the failure and the success path.
  FreeHostBlock(result.dib);  // the block is ours now
  if (!read || !WritePicture(out, picture, &error)) {
    std::fprintf(stderr, "brellin-host: %s\n", error.c_str());
    return 1;
  }
  std::printf("decoded %d,%d,%d,%d (%d x %d) of %s into %s\n", r.left, r.top, r.right, r.bottom, picture.width,
              picture.height, path.c_str(), out.c_str());
  return 0;
}

}  // namespace host
