// brellin: DDS files on the desktop, through the project's codec. Exit status 0 on success, 1
// when any file failed, 2 on bad usage.
#include <CLI/CLI.hpp>

#include <algorithm>

#include "brellin_version.h"

#include "desktop/convert_command.h"
#include "desktop/info_command.h"
#include "desktop/thumbnail_command.h"

using namespace brellin::desktop;

namespace {

size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// "brellin convrt": the command meant, when one is near enough.
bool SuggestCommand(const CLI::App& app, int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') return false;
  const std::string typed = argv[1];
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->get_name() == typed) return false;
  }
  for (const CLI::App* command : app.get_subcommands({})) {
    if (EditDistance(typed, command->get_name()) <= 2) {
      std::fprintf(stderr, "brellin: no command %s; did you mean %s?\n", typed.c_str(), command->get_name().c_str());
      return true;
    }
  }
  std::fprintf(stderr, "brellin: no command %s; the commands are info, convert and thumbnail\n", typed.c_str());
  return true;
}

void AddAxis(CLI::App* command, const std::string& name, const std::string& what, AxisChoice* choice,
             CLI::Option* single) {
  CLI::Option* all = command->add_flag("--all-" + name, choice->all, "Every " + what + ", each to its own file");
  all->excludes(single);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"brellin: see what a DDS file is, convert DDS files to PNG or OpenEXR, make thumbnails"};
  app.set_version_flag("--version", std::string("brellin ") + BRELLIN_VERSION);
  app.require_subcommand(1);

  InfoOptions info;
  CLI::App* infoCommand = app.add_subcommand("info", "What each file holds: format, size, mips, faces, alpha, header");
  infoCommand->add_option("FILE", info.files, "DDS files (- for standard input)")->required();
  infoCommand->add_flag("--json", info.json, "One JSON array, a record per file");

  ConvertOptions convert;
  ConvertRequest& request = convert.request;
  Selection& selection = request.selection;
  std::string alpha = "keep";
  std::string level = "default";
  CLI::App* convertCommand = app.add_subcommand("convert", "DDS files and folders to PNG or OpenEXR");
  convertCommand->add_option("IN", request.inputs, "DDS files or folders (- for standard input)")->required();
  convertCommand->add_option("-o,--output", request.output, "OUT.png or OUT.exr for one file, - for standard output, else a folder")
      ->required();
  convertCommand->add_flag("-r,--recursive", request.recursive, "Folders with their subfolders, mirrored");
  convertCommand->add_flag("--keep-folders", request.keepFolders, "Each input's folder by its name below -o");
  convertCommand->add_option("--type", request.type, "png or exr (OpenEXR, values unclamped); default from -o, else png")
      ->check(CLI::IsMember({"png", "exr"}));
  convertCommand->add_option("--depth", convert.depth, "Bits a PNG sample, 8 or 16 (default: 16 where the format has more than 8)")
      ->check(CLI::IsMember({8u, 16u}));
  CLI::Option* mip = convertCommand->add_option("--mip", selection.mip.index, "Mip level (0: the largest)");
  CLI::Option* face = convertCommand->add_option(
      "--face", selection.faceText, "Cube face: +X -X +Y -Y +Z -Z, or its number among those the file stores");
  CLI::Option* slice = convertCommand->add_option("--slice", selection.slice.index, "Slice of a volume");
  CLI::Option* item = convertCommand->add_option("--item", selection.item.index, "Array item (with --face in a cube array)");
  AddAxis(convertCommand, "mips", "mip level", &selection.mip, mip);
  AddAxis(convertCommand, "faces", "cube face", &selection.face, face);
  AddAxis(convertCommand, "items", "array item", &selection.item, item);
  AddAxis(convertCommand, "slices", "volume slice", &selection.slice, slice);
  // A volume has neither faces nor items; a cube array takes a face of an item.
  slice->excludes(face)->excludes(item);
  convertCommand->add_option("--alpha", alpha, "keep: alpha where some pixel is not opaque; drop: never")
      ->check(CLI::IsMember({"keep", "drop"}));
  convertCommand->add_option("-j,--jobs", convert.jobs, "Files at once (default: one per core)")
      ->check(CLI::Range(1u, 1024u));
  convertCommand->add_flag("-f,--force", convert.force, "Replace outputs that were there before");
  convertCommand->add_option("--level", level, "PNG compression: fast, default or small")
      ->check(CLI::IsMember({"fast", "default", "small"}));
  CLI::Option* normalZ = convertCommand->add_flag(
      "--normal-z", convert.pixels.normalZ, "Two-channel normal maps (BC5, R8G8, R16G16): blue rebuilt as Z");
  convertCommand->add_flag("--tonemap", convert.pixels.tone.toneMap,
                           "Floating-point formats: Reinhard's operator on luminance, white the file's brightest")
      ->excludes(normalZ);
  convertCommand->add_option("--exposure", convert.pixels.tone.exposure, "Scale the colours by 2^EV first")
      ->check(CLI::Range(-64.0, 64.0));

  ThumbnailOptions thumbnail;
  CLI::App* thumbnailCommand = app.add_subcommand("thumbnail", "A PNG thumbnail, the longest side --size");
  thumbnailCommand->add_option("IN", thumbnail.input, "DDS file (- for standard input)")->required();
  thumbnailCommand->add_option("OUT", thumbnail.output, "PNG file (- for standard output)")->required();
  thumbnailCommand->add_option("-s,--size", thumbnail.size, "Longest side in pixels")
      ->required()
      ->check(CLI::Range(1u, 16384u));
  thumbnailCommand->add_flag("-f,--force", thumbnail.force, "Replace an output that was there before");

  if (SuggestCommand(app, argc, argv)) return 2;
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return 2;
  }
  if (*infoCommand) return RunInfo(info);
  if (*convertCommand) {
    convert.keepAlpha = alpha == "keep";
    selection.mip.given = mip->count() != 0;
    selection.face.given = face->count() != 0;
    selection.item.given = item->count() != 0;
    selection.slice.given = slice->count() != 0;
    convert.level = level == "fast" ? PngLevel::kFast : level == "small" ? PngLevel::kSmall : PngLevel::kDefault;
    return RunConvert(convert);
  }
  return RunThumbnail(thumbnail);
}
