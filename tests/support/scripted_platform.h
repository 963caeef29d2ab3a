// A platform double for the tests: every operation can be made to fail or answer a chosen value,
// every call is recorded, and every object it hands out is counted so leaks show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/platform.h"

namespace testing_support {

using brellin::graphics::HResult;

struct Script {
  bool direct3dFails = false;
  HResult displayModeResult = 0;
  int32_t displayFormat = brellin::graphics::kFormatX8R8G8B8;
  HResult createDeviceResult = 0;
  HResult createSurfaceResult = 0;
  HResult imageInfoResult = 0;
  uint32_t imageWidth = 4;
  uint32_t imageHeight = 3;
  HResult loadResult = 0;
  HResult lockResult = 0;           // applied to every lock while the call count allows
  int32_t failLockAfter = 0;        // locks that succeed before lockResult applies
  int32_t failGlobalAllocAfter = -1;  // global allocations that succeed before they fail; -1: never
  bool windowFails = false;
};

// The pixel the scripted loader writes at (x, y): blue x, green y, red x ^ y, fourth byte 0xEE.
uint8_t ScriptedBlue(uint32_t x, uint32_t y);
uint8_t ScriptedGreen(uint32_t x, uint32_t y);
uint8_t ScriptedRed(uint32_t x, uint32_t y);

// What one CreateDevice call was given.
struct DeviceRequest {
  uint32_t adapter;
  uint32_t deviceType;
  brellin::graphics::WindowHandle focusWindow;
  uint32_t behaviourFlags;
  brellin::graphics::PresentParameters parameters;
};

class ScriptedPlatform final : public brellin::graphics::Platform {
 public:
  // Installs itself as the active platform; the destructor restores the default.
  ScriptedPlatform();
  ~ScriptedPlatform();

  Script script;
  std::vector<std::string> calls;  // operation names, in order; paths are recorded as "path:<text>"
  int liveObjects = 0;             // Direct3D objects, devices and surfaces not yet released
  int liveGlobalBlocks = 0;
  int globalAllocations = 0;
  int locks = 0;
  int unlocks = 0;
  std::vector<brellin::graphics::Rect> lockedRects;
  std::vector<size_t> globalAllocationSizes;
  std::vector<uint32_t> sdkVersions;   // one per CreateDirect3D call
  std::vector<uint32_t> modeAdapters;  // one per GetAdapterDisplayMode call
  std::vector<DeviceRequest> deviceRequests;
  std::vector<brellin::graphics::InstanceHandle> windowInstances;  // one per CreateHiddenWindow call

  bool Called(const std::string& name) const;

  brellin::graphics::Direct3D* CreateDirect3D(uint32_t sdkVersion) override;
  HResult GetImageInfoFromFile(const char* path, brellin::graphics::ImageFileInfo* info) override;
  HResult GetImageInfoFromFileInMemory(const void* data, uint32_t size, brellin::graphics::ImageFileInfo* info) override;
  HResult LoadSurfaceFromFile(brellin::graphics::Surface* surface, const char* path) override;
  HResult LoadSurfaceFromFileInMemory(brellin::graphics::Surface* surface, const void* data, uint32_t size) override;
  // A file whose information and load are the scripted GetImageInfoFromFile and LoadSurfaceFromFile.
  HResult OpenImageFile(const char* path, brellin::graphics::ImageFile** file) override;
  void* GlobalAllocZeroed(size_t bytes) override;
  void GlobalRelease(void* block) override;
  brellin::graphics::WindowHandle CreateHiddenWindow(brellin::graphics::InstanceHandle moduleInstance) override;
  void DestroyHiddenWindow(brellin::graphics::WindowHandle window) override;

  HResult FillScripted(brellin::graphics::Surface* surface);
};

}  // namespace testing_support
