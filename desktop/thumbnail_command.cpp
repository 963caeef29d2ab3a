/*
 * Decodes one mip level of the input, shrinks it to the requested size and writes it as a PNG.
 * Open, decode and write share one reason string, and the first failure is printed with status 1.
 */
#include "desktop/thumbnail_command.h"

#include <cstdio>
#include <utility>

#include "desktop/output_file.h"
#include "desktop/png_writer.h"
#include "desktop/texture.h"
#include "thumbnail/box_filter.h"
#include "thumbnail/thumbnail_size.h"

namespace brellin::desktop {

int RunThumbnail(const ThumbnailOptions& options) {
  Texture texture;
  std::string reason;
  Picture picture;
  // The lambda lets either failing step leave early with its reason, before any output is created.
  const bool decoded = [&] {
    if (!texture.Open(options.input, &reason)) return false;
    const dds::ImageInfo& info = texture.info();
    dds::Subresource which;
    // Only the mip level is chosen; the image and slice keep the defaults of Subresource.
    which.mip = thumbnail::ThumbnailSourceLevel(info.width, info.height, info.mipLevels, options.size);
    return texture.Decode(which, &picture, &reason);
  }();
  if (!decoded) {
    std::fprintf(stderr, "brellin: %s: %s\n", options.input.c_str(), reason.c_str());
    return 1;
  }
  picture = thumbnail::ShrinkToFit(std::move(picture), options.size);
  PngOptions png;
  // A source whose alpha carries nothing becomes a plain RGB file.
  png.keepAlpha = texture.hasAlpha();
  png.stored = true;
  // Passing true replaces an earlier thumbnail at the same path.
  const WriteResult result = WriteFileWhole(
      options.output, true, [&](FILE* out, std::string* why) { return WritePng(picture, png, out, why); }, &reason);
  if (result != WriteResult::kWritten) {
    std::fprintf(stderr, "brellin: %s: %s\n", options.output.c_str(), reason.c_str());
    return 1;
  }
  return 0;
}

}  // namespace brellin::desktop
