/*
 * Binds the host to the plug-in at run time. Load opens the module, looks up each entry point by
 * its exported name and stores the addresses in the PluginApi table that the rest of the host
 * calls through. Those pointers may be called only after Load has returned true, and only while
 * the LoadedPlugin lives, since its destructor unloads the module. The free functions choose the
 * plug-in's path, release blocks it handed over and put its status codes into words.
 */
#include "host/plugin_loader.h"

#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace host {

namespace {

void* FindEntry(void* module, const char* name) {
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
#else
  return dlsym(module, name);
#endif
}

// Function is deduced from the PluginApi field, so the cast follows the declared signature; the
// lookup itself goes by name and cannot check that the export matches it.
template <typename Function>
bool Resolve(void* module, const char* name, Function* function, std::string* error) {
  void* address = FindEntry(module, name);
  if (address == nullptr) {
    *error = std::string("the plug-in has no entry point ") + name;
    return false;
  }
  *function = reinterpret_cast<Function>(address);
  return true;
}

}  // namespace

// Also unloads a module whose entry points did not all resolve, since Load sets module_ before it
// looks them up.
LoadedPlugin::~LoadedPlugin() {
  if (module_ == nullptr) return;
#if defined(_WIN32)
  FreeLibrary(static_cast<HMODULE>(module_));
#else
  dlclose(module_);
#endif
}

bool LoadedPlugin::Load(const std::string& path, std::string* error) {
#if defined(_WIN32)
  module_ = LoadLibraryA(path.c_str());
  if (module_ == nullptr) {
    *error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
#else
  // RTLD_NOW binds undefined functions here, so a missing one fails the load and not a later call;
  // RTLD_LOCAL keeps the plug-in's symbols from resolving references in libraries loaded later.
  module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module_ == nullptr) {
    *error = "cannot load " + path + ": " + dlerror();
    return false;
  }
#endif
  PluginApi& a = api_;
  // The chain stops at the first missing name, so the message names that one and the fields after
  // it stay null.
  return Resolve(module_, "IDP_Init", &a.Init, error) && Resolve(module_, "IDP_Free", &a.Free, error) &&
         Resolve(module_, "IDP_GetPlugInInfo", &a.GetPlugInInfo, error) &&
         Resolve(module_, "IDP_ShowPlugInDialog", &a.ShowPlugInDialog, error) &&
         Resolve(module_, "IDP_GetError", &a.GetError, error) &&
         Resolve(module_, "IDP_OpenImage", &a.OpenImage, error) &&
         Resolve(module_, "IDP_CloseImage", &a.CloseImage, error) &&
         Resolve(module_, "IDP_GetImageInfo", &a.GetImageInfo, error) &&
         Resolve(module_, "IDP_GetPageInfo", &a.GetPageInfo, error) &&
         Resolve(module_, "IDP_IsAutoRotated", &a.IsAutoRotated, error) &&
         Resolve(module_, "IDP_PageDecode", &a.PageDecode, error) &&
         Resolve(module_, "IDP_PageDecodeStart", &a.PageDecodeStart, error) &&
         Resolve(module_, "IDP_PageDecodeStep", &a.PageDecodeStep, error) &&
         Resolve(module_, "IDP_PageDecodeStop", &a.PageDecodeStop, error) &&
         Resolve(module_, "IDP_Help", &a.Help, error) && Resolve(module_, "IDP_CreateView", &a.CreateView, error) &&
         Resolve(module_, "IDP_PreTranslateMessage", &a.PreTranslateMessage, error) &&
         Resolve(module_, "IDP_ErrorHandler", &a.ErrorHandler, error) &&
         Resolve(module_, "IDP_FormatInfoChanged", &a.FormatInfoChanged, error) &&
         Resolve(module_, "IDP_GetMetadataList", &a.GetMetadataList, error) &&
         Resolve(module_, "IDP_GetSupportedMetadata", &a.GetSupportedMetadata, error);
}

std::string DefaultPluginPath(const char* argv0) {
  // The variable wins whenever it is set, even to empty text.
  if (const char* fromEnvironment = std::getenv("BRELLIN_PLUGIN")) return fromEnvironment;
  std::string program = argv0 != nullptr ? argv0 : "";
  // Either slash ends the folder: "build/brellin-host" gives "build", while a bare program name
  // gives ".", the current directory.
  const size_t slash = program.find_last_of("/\\");
  const std::string folder = slash == std::string::npos ? "." : program.substr(0, slash);
#if defined(_WIN32)
  return folder + "\\Brellin.dll";
#else
  return folder + "/libbrellin.so";
#endif
}

// The release call must match the call that allocated the block, so the C++ delete must not be
// used on it.
void FreeHostBlock(void* block) {
#if defined(_WIN32)
  GlobalFree(block);
#else
  std::free(block);
#endif
}

std::string DescribeStatus(const PluginApi& api, int32_t status) {
  char message[64] = {};
  // Zero means the plug-in supplied a message. Otherwise the switch words the code: -7 becomes
  // "the image has no pixels (-7)", an unlisted -5 becomes "status -5".
  if (api.GetError(status, message, sizeof message) == 0) {
    // The plug-in's messages are code page 936 bytes.
    return std::string(message) + " (" + std::to_string(status) + ")";
  }
  switch (status) {
    case 0: return "ok";
    case -3: return "the image was rejected by the loader (-3)";
    case -6: return "the image cannot be read or decoded (-6)";
    case -7: return "the image has no pixels (-7)";
    default: return "status " + std::to_string(status);
  }
}

}  // namespace host
