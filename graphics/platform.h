// The graphics platform the image and decode logic talks to: a Direct3D object, a display mode,
// a device that makes system-memory surfaces, read-only rectangle locks, the four image operations
// (information and loading, from a path or from memory), global memory and the hidden window.
// Backends: Direct3D 9 (Windows), software (portable) and a scripted double in the tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/hresult.h"

namespace brellin::graphics {

enum SurfaceFormat : int32_t {
  kFormatUnknown = 0,
  kFormatR8G8B8 = 20,    // 3 bytes a pixel: blue, green, red
  kFormatA8R8G8B8 = 21,  // 4 bytes a pixel: blue, green, red, alpha
  kFormatX8R8G8B8 = 22,  // 4 bytes a pixel: blue, green, red, unused
  kFormatR5G6B5 = 23,    // a 16-bit desktop, which the plug-in cannot use
  kFormatD16 = 80,
};

constexpr int BytesPerPixel(int32_t format) {
  return format == kFormatR8G8B8 ? 3 : (format == kFormatA8R8G8B8 || format == kFormatX8R8G8B8) ? 4 : 0;
}

constexpr uint32_t kAdapterDefault = 0;
constexpr uint32_t kDeviceTypeHal = 1;
constexpr uint32_t kCreateSoftwareVertexProcessing = 0x20;
constexpr uint32_t kCreateMultithreaded = 0x4;
constexpr uint32_t kPoolSystemMemory = 2;
constexpr uint32_t kLockReadOnly = 0x10;
constexpr uint32_t kSdkVersion = 32;

using WindowHandle = void*;
using InstanceHandle = void*;  // the loaded module: its HINSTANCE on Windows

struct Rect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct LockedRect {
  int32_t pitch;  // bytes from one row's start to the next
  uint8_t* bits;  // first byte of the locked rectangle's top-left pixel
};

struct SurfaceDescription {
  int32_t format;
  uint32_t width;
  uint32_t height;
};

struct DisplayMode {
  uint32_t width;
  uint32_t height;
  uint32_t refreshRate;
  int32_t format;
};

// The fields of D3DPRESENT_PARAMETERS, in its order.
struct PresentParameters {
  uint32_t backBufferWidth;
  uint32_t backBufferHeight;
  int32_t backBufferFormat;
  uint32_t backBufferCount;
  int32_t multiSampleType;
  uint32_t multiSampleQuality;
  int32_t swapEffect;
  WindowHandle deviceWindow;
  int32_t windowed;
  int32_t enableAutoDepthStencil;
  int32_t autoDepthStencilFormat;
  uint32_t flags;
  uint32_t fullScreenRefreshRateInHz;
  uint32_t presentationInterval;
};

// D3DXIMAGE_INFO's first fields; only width and height are relied on.
struct ImageFileInfo {
  uint32_t width;
  uint32_t height;
  uint32_t depth;
  uint32_t mipLevels;
  int32_t format;
};

class Surface {
 public:
  virtual SurfaceDescription Describe() const = 0;
  // A null rectangle locks the whole surface. A rectangle not lying within the surface is refused.
  virtual HResult LockRect(LockedRect* locked, const Rect* rect, uint32_t flags) = 0;
  virtual HResult UnlockRect() = 0;
  virtual void Release() = 0;

 protected:
  ~Surface() = default;
};

// An image file opened once by path for its information and its load: the file is opened, its
// head read and described once, and the load reads what it needs from the same open file.
class ImageFile {
 public:
  virtual HResult GetInfo(ImageFileInfo* info) = 0;
  virtual HResult LoadSurface(Surface* surface) = 0;
  virtual void Release() = 0;

 protected:
  ~ImageFile() = default;
};

class Device {
 public:
  virtual HResult CreateOffscreenPlainSurface(uint32_t width, uint32_t height, int32_t format, uint32_t pool,
                                              Surface** surface) = 0;
  virtual void Release() = 0;

 protected:
  ~Device() = default;
};

class Direct3D {
 public:
  virtual HResult GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) = 0;
  virtual HResult CreateDevice(uint32_t adapter, uint32_t deviceType, WindowHandle focusWindow, uint32_t behaviourFlags,
                               PresentParameters* parameters, Device** device) = 0;
  virtual void Release() = 0;

 protected:
  ~Direct3D() = default;
};

class Platform {
 public:
  // Null when no Direct3D object can be made.
  virtual Direct3D* CreateDirect3D(uint32_t sdkVersion) = 0;

  // The image operations. Loading writes the whole image into the whole surface in the surface's
  // format, without colour keying: kInvalidData for data it cannot read, kInvalidCall for an
  // unusable call.
  virtual HResult GetImageInfoFromFile(const char* path, ImageFileInfo* info) = 0;
  virtual HResult GetImageInfoFromFileInMemory(const void* data, uint32_t size, ImageFileInfo* info) = 0;
  virtual HResult LoadSurfaceFromFile(Surface* surface, const char* path) = 0;
  virtual HResult LoadSurfaceFromFileInMemory(Surface* surface, const void* data, uint32_t size) = 0;
  // The file by path, opened once for both; kOutOfMemory alone fails here, a file that cannot be
  // opened or read answers so in GetInfo and LoadSurface. Released by the caller.
  virtual HResult OpenImageFile(const char* path, ImageFile** file) = 0;

  // Fixed, zero-filled global memory: the blocks the host receives and the line buffers.
  // Released by the host with GlobalFree on Windows and free() on Linux.
  virtual void* GlobalAllocZeroed(size_t bytes) = 0;
  virtual void GlobalRelease(void* block) = 0;

  // The display context's hidden window, its class registered under the given module; backends
  // that need none may answer null.
  virtual WindowHandle CreateHiddenWindow(InstanceHandle moduleInstance) = 0;
  virtual void DestroyHiddenWindow(WindowHandle window) = 0;

 protected:
  ~Platform() = default;
};

// The platform in use: Direct3D 9 on Windows, the software backend elsewhere.
Platform& ActivePlatform();
// Tests swap in a scripted double; null restores the default.
void SetPlatformForTesting(Platform* platform);

}  // namespace brellin::graphics
