// brellin-host thumbnail FILE OUT --size WxH [--crop L,T,R,B] [--fit] [--from-memory]: the scaled
// decode read as a viewer reads it, one step per line, then stopped.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/commands.h"
#include "host/image_files.h"
#include "host/image_session.h"

namespace host {

namespace {

// The largest size of the rectangle's shape inside width × height, at least 1 × 1.
void FitInside(int32_t sourceWidth, int32_t sourceHeight, int32_t* width, int32_t* height) {
  // An empty or reversed rectangle has no shape to keep and would divide by zero below, so the
  // requested size stays as it is.
  if (sourceWidth <= 0 || sourceHeight <= 0) return;
  // The tighter side decides: 400 x 200 into 100 x 100 gives min(0.25, 0.5) = 0.25 and so 100 x
  // 50. A small source is enlarged in the same way. For 1000 x 2 the height rounds to 0, and the
  // max below lifts it to 1.
  const double scale = std::min(static_cast<double>(*width) / sourceWidth, static_cast<double>(*height) / sourceHeight);
  *width = std::max(1, static_cast<int32_t>(sourceWidth * scale + 0.5));
  *height = std::max(1, static_cast<int32_t>(sourceHeight * scale + 0.5));
}

// Every line through the steps: 0, or the status of the step that failed.
int32_t ReadLines(const PluginApi& api, void* handle, const brellin::ScaledDecodeInfo& info, Picture* picture) {
  // The size comes from what PageDecodeStart answered, not from the request, so the buffer matches
  // the lines that will be delivered.
  picture->width = info.targetWidth;
  picture->height = info.targetHeight;
  const size_t rowBytes = static_cast<size_t>(info.targetWidth) * 3;
  picture->bgr.assign(rowBytes * static_cast<size_t>(info.targetHeight), 0);
  for (int32_t i = 0; i < info.targetHeight; ++i) {
    // The record is cleared for every step, so a step that reports success without supplying
    // pixels is caught by the null check below.
    brellin::LineRecord line{};
    const int32_t status = api.PageDecodeStep(handle, &line);
    if (status != 0) return status;
    // Lines must arrive in order from 0, one per step; a gap or a repeat ends the read with -6.
    if (line.lineIndex != i || line.linePixels == nullptr) return -6;
    // The line is copied before the next step, so the picture does not depend on how long the
    // plug-in keeps its line buffer. Only the packed pixels are taken, without row padding.
    std::memcpy(picture->bgr.data() + rowBytes * static_cast<size_t>(i), line.linePixels, rowBytes);
  }
  return 0;
}

}  // namespace

int RunThumbnail(const PluginApi& api, int argc, char** argv) {
  ImageOptions options;
  std::string error;
  if (!ParseImageOptions(argc, argv, &options, &error) || options.positional.size() != 2 || !options.hasSize) {
    std::fprintf(stderr,
                 "brellin-host: %s\nusage: brellin-host thumbnail FILE OUT.bmp|OUT.png --size WxH [--crop L,T,R,B] "
                 "[--fit] [--from-memory]\n",
                 error.empty() ? "thumbnail wants FILE, OUT and --size" : error.c_str());
    return 2;
  }
  // Checked apart from the parsing so that a zero or negative size gets its own message.
  if (options.width <= 0 || options.height <= 0) {
    std::fprintf(stderr, "brellin-host: --size wants a width and a height above 0\n");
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
  // rect is the source area used for the --fit proportions and the error message. The plug-in sees
  // it only when it came from --crop; otherwise cropFlag stays 0.
  brellin::HostRect rect{};
  if (options.hasCrop) {
    request.cropFlag = 1;
    request.cropRect = options.crop;
    rect = options.crop;
  } else {
    brellin::PageInfo page{};
    const int32_t status = api.GetPageInfo(image.handle(), 0, &page);
    if (status != 0) {
      std::fprintf(stderr, "brellin-host: no page information: %s\n", DescribeStatus(api, status).c_str());
      return 1;
    }
    rect = brellin::HostRect{0, 0, page.width, page.height};
  }
  request.targetWidth = options.width;
  request.targetHeight = options.height;
  // FitInside reads the requested size as a bounding box and overwrites it with the fitted size,
  // so this has to happen before PageDecodeStart.
  if (options.fit) FitInside(rect.right - rect.left, rect.bottom - rect.top, &request.targetWidth, &request.targetHeight);

  brellin::ScaledDecodeInfo info{};
  int32_t status = api.PageDecodeStart(image.handle(), &request, &info);
  Picture picture;
  if (status == 0) status = ReadLines(api, image.handle(), info, &picture);
  // Runs after a failed start or a failed line as well, so each path past PageDecodeStart ends the
  // scaled decode. The picture holds its own copy of the lines and is written afterwards.
  api.PageDecodeStop(image.handle());
  if (status != 0) {
    std::fprintf(stderr, "brellin-host: cannot make a %d x %d thumbnail of %d,%d,%d,%d of %s: %s\n",
                 request.targetWidth, request.targetHeight, rect.left, rect.top, rect.right, rect.bottom, path.c_str(),
                 DescribeStatus(api, status).c_str());
    return 1;
  }
  if (!WritePicture(out, picture, &error)) {
    std::fprintf(stderr, "brellin-host: %s\n", error.c_str());
    return 1;
  }
  std::printf("thumbnail %d x %d of %d,%d,%d,%d of %s into %s\n", info.targetWidth, info.targetHeight,
              info.decodedRect.left, info.decodedRect.top, info.decodedRect.right, info.decodedRect.bottom,
              path.c_str(), out.c_str());
  return 0;
}

}  // namespace host
