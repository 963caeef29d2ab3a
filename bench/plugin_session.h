// The plug-in loaded by file name through the reference host's loader and initialised, with the
// calls the benchmark times wrapped so each answers its status.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/plugin_loader.h"

namespace bench {

class PluginSession {
 public:
  PluginSession() = default;
  PluginSession(const PluginSession&) = delete;
  PluginSession& operator=(const PluginSession&) = delete;
  ~PluginSession();

  // Loads the module and runs IDP_Init. False with a message on failure.
  bool Start(const std::string& path, std::string* error);
  const host::PluginApi& api() const { return plugin_.api(); }

  int32_t OpenFromMemory(const std::vector<uint8_t>& bytes, void** handle) const;
  int32_t OpenFromPath(const std::string& path, void** handle) const;
  void Close(void* handle) const;
  bool ImageSize(void* handle, int32_t* width, int32_t* height) const;

  // Whole page when crop is null. The caller frees *dib with host::FreeHostBlock.
  int32_t DecodePage(void* handle, const brellin::HostRect* crop, void** dib) const;
  // Start, every step, stop. Sums one byte of each line so no step can be skipped.
  int32_t ScaledDecode(void* handle, const brellin::HostRect* crop, int32_t targetWidth, int32_t targetHeight,
                       uint32_t* checksum) const;

  // The status with the plug-in's message, turned from code page 936 into UTF-8 for the terminal.
  std::string Describe(int32_t status) const;

 private:
  host::LoadedPlugin plugin_;
  bool initialised_ = false;
};

}  // namespace bench
