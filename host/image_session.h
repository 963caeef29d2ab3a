// What the image commands share: their options, and one open image that closes itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/plugin_loader.h"

namespace host {

struct ImageOptions {
  std::vector<std::string> positional;
  bool fromMemory = false;
  bool hasCrop = false;
  brellin::HostRect crop{};
  bool hasSize = false;
  int32_t width = 0;
  int32_t height = 0;
  bool fit = false;
};

// False with a message for an unknown option or a malformed value.
bool ParseImageOptions(int argc, char** argv, ImageOptions* options, std::string* error);

// One image opened through IDP_OpenImage, by path or from the file's bytes in memory (then
// without a path, and the bytes are dropped as soon as the opening returns, as a viewer may).
class OpenImage {
 public:
  OpenImage(const PluginApi& api, const std::string& path, bool fromMemory);
  OpenImage(const OpenImage&) = delete;
  OpenImage& operator=(const OpenImage&) = delete;
  ~OpenImage();

  bool ok() const { return handle_ != nullptr; }
  // Why the opening failed, with the plug-in's status described.
  const std::string& error() const { return error_; }
  void* handle() const { return handle_; }

 private:
  const PluginApi& api_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace host
