#include "desktop/thumbnail_command.h"

#include <cstdio>
#include <utility>

#include "desktop/output_file.h"
#include "desktop/picture_png.h"
#include "desktop/png_writer.h"
#include "desktop/texture.h"
#include "thumbnail/box_filter.h"
#include "thumbnail/thumbnail_size.h"

namespace brellin::desktop {

int RunThumbnail(const ThumbnailOptions& options) {
  Texture texture;
  std::string reason;
  Picture picture;
  const bool decoded = [&] {
    if (!texture.Open(options.input, &reason)) return false;
    const dds::ImageInfo& info = texture.info();
    dds::Subresource which;
    which.mip = thumbnail::ThumbnailSourceLevel(info.width, info.height, info.mipLevels, options.size);
    return texture.Decode(which, &picture, &reason);
  }();
  if (!decoded) {
    std::fprintf(stderr, "brellin: %s: %s\n", options.input.c_str(), reason.c_str());
    return 1;
  }
  picture = thumbnail::ShrinkToFit(std::move(picture), options.size);
  // Stored, not deflated: a thumbnailer's PNG lives only until the file manager has read it and
  // saved its own copy in the thumbnail cache, and deflate costs more than the whole decode of
  // the small level a thumbnail comes from.
  std::vector<uint8_t> storage;
  const PngImage png = PictureImage(picture, texture.hasAlpha(), &storage);
  const WriteResult result = WriteFileWhole(
      options.output, true, [&](FILE* out, std::string* why) { return WritePng(png, PngLevel::kStored, out, why); },
      &reason);
  if (result != WriteResult::kWritten) {
    std::fprintf(stderr, "brellin: %s: %s\n", options.output.c_str(), reason.c_str());
    return 1;
  }
  return 0;
}

}  // namespace brellin::desktop
