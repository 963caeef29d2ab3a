#include "tests/support/scripted_platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/software_backend.h"

namespace testing_support {

using namespace brellin::graphics;

uint8_t ScriptedBlue(uint32_t x, uint32_t) { return static_cast<uint8_t>(x); }
uint8_t ScriptedGreen(uint32_t, uint32_t y) { return static_cast<uint8_t>(y); }
// The sum wraps to a byte: (3, 1) gives 2 + 0x40 = 0x42, and x ^ y = 0xC0 gives 0. The offset
// keeps red apart from blue and green at (0, 0), where both are 0.
uint8_t ScriptedRed(uint32_t x, uint32_t y) { return static_cast<uint8_t>((x ^ y) + 0x40); }

namespace {

// A software surface whose locks follow the script.
class ScriptedSurface final : public Surface {
 public:
  ScriptedSurface(ScriptedPlatform* platform, Surface* inner) : platform_(platform), inner_(inner) {
    ++platform_->liveObjects;
  }
  SurfaceDescription Describe() const override { return inner_->Describe(); }
  HResult LockRect(LockedRect* locked, const Rect* rect, uint32_t flags) override {
    platform_->calls.push_back("LockRect");
    // Only partial locks leave a rectangle; a whole-surface lock passes null and shows in the call
    // log alone.
    if (rect != nullptr) platform_->lockedRects.push_back(*rect);
    // Zero-based, and refused locks count too: with failLockAfter = 2, attempts 0 and 1 reach the
    // real surface, and attempt 2 and later ones fail.
    const int attempt = platform_->locks++;
    if (platform_->script.lockResult < 0 && attempt >= platform_->script.failLockAfter) {
      return platform_->script.lockResult;
    }
    return inner_->LockRect(locked, rect, flags);
  }
  HResult UnlockRect() override {
    platform_->calls.push_back("UnlockRect");
    ++platform_->unlocks;
    return inner_->UnlockRect();
  }
  void Release() override {
    platform_->calls.push_back("Surface::Release");
    // There is no reference count: one Release ends the object. The counter is reached through a
    // member, so it must be updated before the delete.
    --platform_->liveObjects;
    inner_->Release();
    delete this;
  }

 private:
  ScriptedPlatform* platform_;
  Surface* inner_;
};

class ScriptedDevice final : public Device {
 public:
  explicit ScriptedDevice(ScriptedPlatform* platform) : platform_(platform) { ++platform_->liveObjects; }
  HResult CreateOffscreenPlainSurface(uint32_t width, uint32_t height, int32_t format, uint32_t pool,
                                      Surface** surface) override {
    platform_->calls.push_back("CreateOffscreenPlainSurface");
    // The scripted failure comes before the pool check, so it wins even for a wrong pool. On each
    // failing path the output pointer is left unwritten.
    if (platform_->script.createSurfaceResult < 0) return platform_->script.createSurfaceResult;
    if (pool != kPoolSystemMemory) return kInvalidCall;
    Surface* inner = CreateSoftwareSurface(width, height, format);
    if (inner == nullptr) return kOutOfMemory;
    *surface = new ScriptedSurface(platform_, inner);
    // Hands back the scripted value rather than a plain zero, so a caller can be shown a positive
    // success code together with a valid object.
    return platform_->script.createSurfaceResult;
  }
  void Release() override {
    platform_->calls.push_back("Device::Release");
    --platform_->liveObjects;
    delete this;
  }

 private:
  ScriptedPlatform* platform_;
};

class ScriptedDirect3D final : public Direct3D {
 public:
  explicit ScriptedDirect3D(ScriptedPlatform* platform) : platform_(platform) { ++platform_->liveObjects; }
  HResult GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) override {
    platform_->calls.push_back("GetAdapterDisplayMode");
    platform_->modeAdapters.push_back(adapter);
    if (platform_->script.displayModeResult < 0) return platform_->script.displayModeResult;
    *mode = DisplayMode{1280, 1024, 60, platform_->script.displayFormat};
    return platform_->script.displayModeResult;
  }
  HResult CreateDevice(uint32_t adapter, uint32_t deviceType, WindowHandle focusWindow, uint32_t behaviourFlags,
                       PresentParameters* parameters, Device** device) override {
    platform_->calls.push_back("CreateDevice");
    // Stored before the scripted failure is looked at, so refused attempts can be inspected too.
    // The parameters are copied, since the caller may reuse its structure for the next attempt;
    // null is stored as a default one.
    platform_->deviceRequests.push_back(DeviceRequest{adapter, deviceType, focusWindow, behaviourFlags,
                                                      parameters != nullptr ? *parameters : PresentParameters{}});
    if (platform_->script.createDeviceResult < 0) return platform_->script.createDeviceResult;
    *device = new ScriptedDevice(platform_);
    return platform_->script.createDeviceResult;
  }
  void Release() override {
    platform_->calls.push_back("Direct3D::Release");
    --platform_->liveObjects;
    delete this;
  }

 private:
  ScriptedPlatform* platform_;
};

}  // namespace

ScriptedPlatform::ScriptedPlatform() { SetPlatformForTesting(this); }

// Puts null back, not whichever platform was set before, so the lifetimes of two of these must not
// overlap.
ScriptedPlatform::~ScriptedPlatform() { SetPlatformForTesting(nullptr); }

bool ScriptedPlatform::Called(const std::string& name) const {
  // Matches whole entries: "Release" finds nothing, "Surface::Release" does.
  return std::find(calls.begin(), calls.end(), name) != calls.end();
}

Direct3D* ScriptedPlatform::CreateDirect3D(uint32_t sdkVersion) {
  calls.push_back("CreateDirect3D");
  sdkVersions.push_back(sdkVersion);
  if (script.direct3dFails) return nullptr;
  return new ScriptedDirect3D(this);
}

HResult ScriptedPlatform::GetImageInfoFromFile(const char* path, ImageFileInfo* info) {
  calls.push_back("GetImageInfoFromFile");
  // A path adds a second log entry, which shifts the positions of later ones. Null is replaced
  // because a std::string cannot be built from it.
  calls.push_back(std::string("path:") + (path != nullptr ? path : "(null)"));
  if (script.imageInfoResult < 0) return script.imageInfoResult;
  *info = ImageFileInfo{script.imageWidth, script.imageHeight, 1, 1, kFormatA8R8G8B8};
  return script.imageInfoResult;
}

HResult ScriptedPlatform::GetImageInfoFromFileInMemory(const void*, uint32_t, ImageFileInfo* info) {
  calls.push_back("GetImageInfoFromFileInMemory");
  if (script.imageInfoResult < 0) return script.imageInfoResult;
  *info = ImageFileInfo{script.imageWidth, script.imageHeight, 1, 1, kFormatA8R8G8B8};
  return script.imageInfoResult;
}

// Writes the pattern through the surface's own lock, sized by the surface and not by the script's
// image size. The surface must be one made by this platform's device, because the corrections
// below undo exactly what its lock and unlock recorded.
HResult ScriptedPlatform::FillScripted(Surface* surface) {
  const SurfaceDescription description = surface->Describe();
  LockedRect locked{};
  // The loader's own lock is not one of the decodes' locks: count it apart.
  const HResult lockResult = surface->LockRect(&locked, nullptr, 0);
  // Undone before the result is checked, so a refused lock leaves no trace either. With
  // failLockAfter = 1 and no earlier locks, this lock is attempt 0 and passes, the count returns
  // to 0, and the first decode lock is attempt 0 again. The null rectangle added nothing to
  // lockedRects, so nothing needs removing there.
  --locks;
  calls.pop_back();
  if (!Succeeded(lockResult)) return lockResult;
  const int step = BytesPerPixel(description.format);
  for (uint32_t y = 0; y < description.height; ++y) {
    uint8_t* row = locked.bits + static_cast<size_t>(y) * static_cast<size_t>(locked.pitch);
    for (uint32_t x = 0; x < description.width; ++x) {
      uint8_t* pixel = row + static_cast<size_t>(x) * static_cast<size_t>(step);
      pixel[0] = ScriptedBlue(x, y);
      pixel[1] = ScriptedGreen(x, y);
      pixel[2] = ScriptedRed(x, y);
      // Three-byte formats have no fourth byte; writing one would spill into the next pixel or
      // past the row.
      if (step == 4) pixel[3] = 0xEE;
    }
  }
  surface->UnlockRect();
  --unlocks;
  calls.pop_back();
  return kOk;
}

HResult ScriptedPlatform::LoadSurfaceFromFile(Surface* surface, const char* path) {
  calls.push_back("LoadSurfaceFromFile");
  calls.push_back(std::string("path:") + (path != nullptr ? path : "(null)"));
  if (script.loadResult < 0) return script.loadResult;
  return FillScripted(surface);
}

namespace {

class ScriptedImageFile final : public ImageFile {
 public:
  ScriptedImageFile(ScriptedPlatform* platform, const char* path) : platform_(platform), path_(path) {}
  HResult GetInfo(ImageFileInfo* info) override { return platform_->GetImageInfoFromFile(path_.c_str(), info); }
  HResult LoadSurface(Surface* surface) override { return platform_->LoadSurfaceFromFile(surface, path_.c_str()); }
  void Release() override { delete this; }

 private:
  ~ScriptedImageFile() = default;
  ScriptedPlatform* platform_;
  std::string path_;
};

}  // namespace

HResult ScriptedPlatform::OpenImageFile(const char* path, ImageFile** file) {
  *file = new ScriptedImageFile(this, path);
  return kOk;
}

HResult ScriptedPlatform::LoadSurfaceFromFileInMemory(Surface* surface, const void*, uint32_t) {
  calls.push_back("LoadSurfaceFromFileInMemory");
  if (script.loadResult < 0) return script.loadResult;
  return FillScripted(surface);
}

void* ScriptedPlatform::GlobalAllocZeroed(size_t bytes) {
  calls.push_back("GlobalAlloc");
  const int attempt = globalAllocations++;
  globalAllocationSizes.push_back(bytes);
  // Failed requests count as attempts: with a limit of 1 the first allocation succeeds and each
  // later one fails.
  if (script.failGlobalAllocAfter >= 0 && attempt >= script.failGlobalAllocAfter) return nullptr;
  // calloc may answer null for zero bytes, which would look like a failed allocation, so at least
  // one byte is requested. The recorded size stays 0.
  void* block = std::calloc(bytes == 0 ? 1 : bytes, 1);
  if (block != nullptr) ++liveGlobalBlocks;
  return block;
}

void ScriptedPlatform::GlobalRelease(void* block) {
  calls.push_back("GlobalFree");
  // Releasing null is logged but leaves the count alone, matching failed allocations, which were
  // never counted.
  if (block != nullptr) --liveGlobalBlocks;
  std::free(block);
}

WindowHandle ScriptedPlatform::CreateHiddenWindow(brellin::graphics::InstanceHandle moduleInstance) {
  calls.push_back("CreateHiddenWindow");
  windowInstances.push_back(moduleInstance);
  if (script.windowFails) return nullptr;
  ++liveObjects;
  // A made-up non-null handle, the same for each window, fit only for comparing and handing back.
  return reinterpret_cast<WindowHandle>(static_cast<uintptr_t>(0x1000));
}

void ScriptedPlatform::DestroyHiddenWindow(WindowHandle) {
  calls.push_back("DestroyHiddenWindow");
  // Counts down whatever handle is given, so a destroy without a successful create leaves
  // liveObjects too low.
  --liveObjects;
}

}  // namespace testing_support
