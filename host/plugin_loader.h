// Loads the plug-in by file name at run time, as the image viewer does, and resolves its entry
// points by name.
#pragma once

#include <cstdint>
#include <string>

#include "plugin/brellin.h"

namespace host {

#if defined(_WIN32)
#define HOST_CALL __stdcall
#else
#define HOST_CALL __attribute__((stdcall))
#endif

struct PluginApi {
  int32_t(HOST_CALL* Init)(brellin::InitRecord*);
  int32_t(HOST_CALL* Free)();
  int32_t(HOST_CALL* GetPlugInInfo)(brellin::PluginInfo**);
  int32_t(HOST_CALL* ShowPlugInDialog)(void*);
  int32_t(HOST_CALL* GetError)(int32_t, char*, uint32_t);
  int32_t(HOST_CALL* OpenImage)(const brellin::OpenRequest*, void**);
  int32_t(HOST_CALL* CloseImage)(void*);
  int32_t(HOST_CALL* GetImageInfo)(void*, brellin::ImageInfo*);
  int32_t(HOST_CALL* GetPageInfo)(void*, uint32_t, brellin::PageInfo*);
  int32_t(HOST_CALL* IsAutoRotated)(uint32_t);
  int32_t(HOST_CALL* PageDecode)(void*, const brellin::DecodeRequest*, brellin::DecodeResult*);
  int32_t(HOST_CALL* PageDecodeStart)(void*, const brellin::DecodeRequest*, brellin::ScaledDecodeInfo*);
  int32_t(HOST_CALL* PageDecodeStep)(void*, brellin::LineRecord*);
  int32_t(HOST_CALL* PageDecodeStop)(void*);
  int32_t(HOST_CALL* Help)(uint32_t, uint32_t, uint32_t);
  int32_t(HOST_CALL* CreateView)(uint32_t);
  int32_t(HOST_CALL* PreTranslateMessage)(uint32_t, uint32_t);
  int32_t(HOST_CALL* ErrorHandler)(uint32_t);
  int32_t(HOST_CALL* FormatInfoChanged)(uint32_t);
  int32_t(HOST_CALL* GetMetadataList)(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
  int32_t(HOST_CALL* GetSupportedMetadata)(uint32_t, int32_t*, const void**);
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
