// brellin: DDS files on the desktop, through the project's codec. Exit status 0 on success, 1
// when any file failed, 2 on bad usage.
#include <CLI/CLI.hpp>

#include "desktop/convert_command.h"
#include "desktop/info_command.h"
#include "desktop/thumbnail_command.h"
#include "desktop/version.h"

using namespace brellin::desktop;

int main(int argc, char** argv) {
  CLI::App app{"brellin: see what a DDS file is, convert DDS files to PNG, make thumbnails"};
  app.set_version_flag("--version", std::string("brellin ") + kVersion);
  app.require_subcommand(1);

  InfoOptions info;
  CLI::App* infoCommand = app.add_subcommand("info", "What each file holds: format, size, mips, faces, alpha");
  infoCommand->add_option("FILE", info.files, "DDS files")->required();
  infoCommand->add_flag("--json", info.json, "One JSON array, a record per file");

  ConvertOptions convert;
  std::string alpha = "keep";
  std::string level = "default";
  CLI::App* convertCommand = app.add_subcommand("convert", "DDS files and folders to PNG");
  convertCommand->add_option("IN", convert.inputs, "DDS files or folders")->required();
  convertCommand->add_option("-o,--output", convert.output, "OUT.png for one file, else a folder")->required();
  convertCommand->add_flag("-r,--recursive", convert.recursive, "Folders with their subfolders, mirrored");
  convertCommand->add_option("--mip", convert.selection.mip, "Mip level (0: the largest)");
  CLI::Option* face = convertCommand->add_option("--face", convert.selection.face, "Cube face, of those the file stores, in the order +X -X +Y -Y +Z -Z");
  CLI::Option* slice = convertCommand->add_option("--slice", convert.selection.slice, "Slice of a volume");
  CLI::Option* item = convertCommand->add_option("--item", convert.selection.item, "Array item (with --face in a cube array)");
  // A volume has neither faces nor items; a cube array takes a face of an item.
  slice->excludes(face)->excludes(item);
  convertCommand->add_option("--alpha", alpha, "keep: RGBA where the format has alpha; drop: always RGB")
      ->check(CLI::IsMember({"keep", "drop"}));
  convertCommand->add_option("-j,--jobs", convert.jobs, "Files at once (default: one per core)")
      ->check(CLI::Range(1u, 1024u));
  convertCommand->add_flag("-f,--force", convert.force, "Replace existing outputs");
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
  thumbnailCommand->add_option("IN", thumbnail.input, "DDS file")->required();
  thumbnailCommand->add_option("OUT", thumbnail.output, "PNG file")->required();
  thumbnailCommand->add_option("-s,--size", thumbnail.size, "Longest side in pixels")
      ->required()
      ->check(CLI::Range(1u, 16384u));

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
    convert.level = level == "fast" ? PngLevel::kFast : level == "small" ? PngLevel::kSmall : PngLevel::kDefault;
    return RunConvert(convert);
  }
  return RunThumbnail(thumbnail);
}
