#pragma once

#include "host/plugin_loader.h"

namespace host {

// Each command gets the loaded plug-in (already initialised) and its own arguments; it answers
// the process exit code.
int RunAboutPlugin(const PluginApi& api, int argc, char** argv);
int RunInfo(const PluginApi& api, int argc, char** argv);
int RunDecode(const PluginApi& api, int argc, char** argv);
int RunThumbnail(const PluginApi& api, int argc, char** argv);
int RunAbout(const PluginApi& api, int argc, char** argv);

}  // namespace host
