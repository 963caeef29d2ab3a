// brellin-host: the reference host. It loads the plug-in the way the image viewer does and
// drives it from the command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/commands.h"
#include "host/plugin_loader.h"

namespace {

struct Command {
  const char* name;
  const char* usage;
  int (*run)(const host::PluginApi&, int, char**);
  bool needsDisplay;  // image commands cannot run when the plug-in could not build its context
};

const Command kCommands[] = {
    {"about-plugin", "about-plugin", host::RunAboutPlugin, false},
    {"info", "info FILE [--from-memory]", host::RunInfo, true},
    {"decode", "decode FILE OUT.bmp|OUT.png [--crop L,T,R,B] [--from-memory]", host::RunDecode, true},
    {"thumbnail", "thumbnail FILE OUT.bmp|OUT.png --size WxH [--crop L,T,R,B] [--fit] [--from-memory]",
     host::RunThumbnail, true},
    {"about", "about", host::RunAbout, false},
};

int Usage() {
  std::fprintf(stderr, "usage: brellin-host [--plugin PATH] COMMAND ...\ncommands:\n");
  for (const Command& command : kCommands) std::fprintf(stderr, "  %s\n", command.usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string pluginPath = host::DefaultPluginPath(argv[0]);
  int first = 1;
  // With argc at 2 there is no path after --plugin, so the word falls through to the command
  // lookup and ends in the usage text.
  if (argc > 2 && std::strcmp(argv[1], "--plugin") == 0) {
    pluginPath = argv[2];
    first = 3;
  }
  if (first >= argc) return Usage();

  const Command* chosen = nullptr;
  for (const Command& command : kCommands) {
    if (std::strcmp(argv[first], command.name) == 0) chosen = &command;
  }
  // Checked before the plug-in is loaded, so a mistyped command gets the usage text even where no
  // plug-in can be found.
  if (chosen == nullptr) return Usage();

  host::LoadedPlugin plugin;
  std::string error;
  if (!plugin.Load(pluginPath, &error)) {
    std::fprintf(stderr, "brellin-host: %s\n", error.c_str());
    return 1;
  }
  const host::PluginApi& api = plugin.api();

  brellin::InitRecord record{};
  const int32_t initStatus = api.Init(&record);
  // A failed start is tolerated for commands that do not need the display; they still run against
  // the loaded entry points.
  if (initStatus != 0 && chosen->needsDisplay) {
    std::fprintf(stderr, "brellin-host: the plug-in cannot start: %s\n", host::DescribeStatus(api, initStatus).c_str());
    api.Free();
    return 1;
  }
  // Passes on only what follows the command: for "brellin-host info a.dds" argc is 3 and first is
  // 1, which leaves one argument.
  const int exitCode = chosen->run(api, argc - first - 1, argv + first + 1);
  // Has to come before the return, where the destructor of plugin unloads the module that holds
  // this function.
  api.Free();
  return exitCode;
}
