#include "desktop/thumbnail_command.h"

#include <algorithm>
#include <cstdio>

#include "desktop/box_filter.h"
#include "desktop/output_file.h"
#include "desktop/png_writer.h"
#include "desktop/texture.h"

namespace brellin::desktop {

uint32_t ThumbnailSourceLevel(uint32_t width, uint32_t height, uint32_t mipLevels, uint32_t size) {
  uint32_t level = 0;
  while (level + 1 < mipLevels) {
    const uint32_t nextLongest = std::max(std::max(width >> (level + 1), 1u), std::max(height >> (level + 1), 1u));
    if (nextLongest < size) break;
    ++level;
  }
  return level;
}

int RunThumbnail(const ThumbnailOptions& options) {
  Texture texture;
  std::string reason;
  Picture picture;
  const bool decoded = [&] {
    if (!texture.Open(options.input, &reason)) return false;
    const dds::ImageInfo& info = texture.info();
    dds::Subresource which;
    which.mip = ThumbnailSourceLevel(info.width, info.height, info.mipLevels, options.size);
    return texture.Decode(which, &picture, &reason);
  }();
  if (!decoded) {
    std::fprintf(stderr, "brellin: %s: %s\n", options.input.c_str(), reason.c_str());
    return 1;
  }
  // Never enlarged: a small texture's thumbnail is the texture.
  const uint32_t longest = std::max(picture.width, picture.height);
  if (longest > options.size) {
    const uint64_t size = options.size;
    const uint32_t width = static_cast<uint32_t>(std::max<uint64_t>(1, (picture.width * size + longest / 2) / longest));
    const uint32_t height =
        static_cast<uint32_t>(std::max<uint64_t>(1, (picture.height * size + longest / 2) / longest));
    picture = ShrinkBox(picture, width, height);
  }
  PngOptions png;
  png.keepAlpha = texture.hasAlpha();
  png.stored = true;
  const WriteResult result = WriteFileWhole(
      options.output, true, [&](FILE* out, std::string* why) { return WritePng(picture, png, out, why); }, &reason);
  if (result != WriteResult::kWritten) {
    std::fprintf(stderr, "brellin: %s: %s\n", options.output.c_str(), reason.c_str());
    return 1;
  }
  return 0;
}

}  // namespace brellin::desktop
