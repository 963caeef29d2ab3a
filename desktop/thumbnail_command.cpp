#include "desktop/thumbnail_command.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <utility>

#include "desktop/output_file.h"
#include "desktop/png_layout.h"
#include "desktop/png_writer.h"
#include "desktop/texture.h"
#include "thumbnail/box_filter.h"
#include "thumbnail/thumbnail_size.h"

namespace brellin::desktop {

namespace fs = std::filesystem;

int RunThumbnail(const ThumbnailOptions& options) {
  OutputPlace place;
  place.toStdout = options.output == "-";
  const fs::path out(options.output);
  if (!place.toStdout) {
    std::string extension = out.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".png") {
      std::fprintf(stderr, "brellin: %s: a thumbnail is a PNG file: give a name ending .png, or - for standard output\n",
                   options.output.c_str());
      return 2;
    }
    place.root = out.parent_path().empty() ? "." : out.parent_path().string();
    place.relative = out.filename().string();
    struct stat existing {};
    if (!options.force && lstat(options.output.c_str(), &existing) == 0) {
      std::printf("kept %s (it was there before; --force replaces it)\n", options.output.c_str());
      return 0;
    }
  }

  Texture texture;
  std::string reason;
  Picture picture;
  const bool decoded = [&] {
    if (!texture.Open(options.input, &reason)) return false;
    const dds::TextureInfo& info = texture.info();
    dds::Subresource which;
    which.mip = thumbnail::ThumbnailSourceLevel(info.width, info.height, info.mipLevels, options.size);
    return texture.Decode(which, &picture, &reason);
  }();
  if (!decoded) {
    std::fprintf(stderr, "brellin: %s: %s\n", options.input.c_str(), reason.c_str());
    return 1;
  }
  picture = thumbnail::ShrinkToFit(std::move(picture), options.size);
  // A thumbnail keeps the format's alpha channel as it is; it is stored, not deflated: it lives
  // only until the file manager has read it and saved its own copy in the thumbnail cache, and
  // deflate costs more than the whole decode of the small level a thumbnail comes from.
  DecodedImage shrunk;
  shrunk.width = picture.width;
  shrunk.height = picture.height;
  shrunk.rgba8 = std::move(picture.rgba);
  LaidOutPng png;
  LayOutPng(&shrunk, texture.hasAlpha() ? 4 : 3, 8, &png);
  std::error_code error;
  if (!place.toStdout) fs::create_directories(place.root, error);
  const WriteResult result = WriteFileWhole(
      place, options.force, [&](FILE* stream, std::string* why) { return WritePng(png.image, PngLevel::kStored, stream, why); },
      &reason);
  if (result == WriteResult::kKept) {
    std::printf("kept %s (it was there before; --force replaces it)\n", options.output.c_str());
    return 0;
  }
  if (result != WriteResult::kWritten) {
    std::fprintf(stderr, "brellin: %s: %s\n", place.path().c_str(), reason.c_str());
    return 1;
  }
  return 0;
}

}  // namespace brellin::desktop
