// Loads the plug-in by file name at run time, as the image viewer does, and resolves its entry
// points by name.
#pragma once

#include <cstdint>
#include <string>

#include "abi/entry_points.h"

namespace host {

// The entry points resolved from the module, typed from their declarations.
struct PluginApi {
  decltype(&IDP_Init) Init;
  decltype(&IDP_Free) Free;
  decltype(&IDP_GetPlugInInfo) GetPlugInInfo;
  decltype(&IDP_ShowPlugInDialog) ShowPlugInDialog;
  decltype(&IDP_GetError) GetError;
  decltype(&IDP_OpenImage) OpenImage;
  decltype(&IDP_CloseImage) CloseImage;
  decltype(&IDP_GetImageInfo) GetImageInfo;
  decltype(&IDP_GetPageInfo) GetPageInfo;
  decltype(&IDP_IsAutoRotated) IsAutoRotated;
  decltype(&IDP_PageDecode) PageDecode;
  decltype(&IDP_PageDecodeStart) PageDecodeStart;
  decltype(&IDP_PageDecodeStep) PageDecodeStep;
  decltype(&IDP_PageDecodeStop) PageDecodeStop;
  decltype(&IDP_Help) Help;
  decltype(&IDP_CreateView) CreateView;
  decltype(&IDP_PreTranslateMessage) PreTranslateMessage;
  decltype(&IDP_ErrorHandler) ErrorHandler;
  decltype(&IDP_FormatInfoChanged) FormatInfoChanged;
  decltype(&IDP_GetMetadataList) GetMetadataList;
  decltype(&IDP_GetSupportedMetadata) GetSupportedMetadata;
};

class LoadedPlugin {
 public:
  LoadedPlugin() = default;
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;
  ~LoadedPlugin();

  // False with a message when the module or one of its entry points is missing.
  bool Load(const std::string& path, std::string* error);
  const PluginApi& api() const { return api_; }

 private:
  void* module_ = nullptr;
  PluginApi api_{};
};

// The plug-in beside the host program (Brellin.dll or libbrellin.so), or $BRELLIN_PLUGIN.
std::string DefaultPluginPath(const char* argv0);

// Frees a block the plug-in handed over, with the global-memory release call.
void FreeHostBlock(void* block);

// The plug-in's message for a status code, or a description of our own.
std::string DescribeStatus(const PluginApi& api, int32_t status);

}  // namespace host
