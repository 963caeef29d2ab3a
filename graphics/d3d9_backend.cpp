#include "graphics/d3d9_backend.h"

#include <windows.h>

#include <d3d9.h>

#include <new>
#include <string>

#include "base/float_controls.h"
#include "graphics/hidden_window_win32.h"
#include "graphics/rect.h"

namespace brellin::graphics {

namespace {
constexpr int32_t Value(int32_t value) { return value; }
}  // namespace

// Our constants are the Direct3D 9 values, passed through unchanged.
static_assert(Value(kFormatR8G8B8) == D3DFMT_R8G8B8 && Value(kFormatA8R8G8B8) == D3DFMT_A8R8G8B8 &&
                  Value(kFormatX8R8G8B8) == D3DFMT_X8R8G8B8 && Value(kFormatR5G6B5) == D3DFMT_R5G6B5 &&
                  Value(kFormatD16) == D3DFMT_D16,
              "formats");
// These values reach Direct3D unchanged or through a plain static_cast, so a differing one would
// quietly ask for another pool or behaviour; here it stops the build instead.
static_assert(kDeviceTypeHal == D3DDEVTYPE_HAL && kPoolSystemMemory == D3DPOOL_SYSTEMMEM &&
                  kCreateSoftwareVertexProcessing == D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
                  kCreateMultithreaded == D3DCREATE_MULTITHREADED && kLockReadOnly == D3DLOCK_READONLY &&
                  kSdkVersion == D3D_SDK_VERSION && kAdapterDefault == D3DADAPTER_DEFAULT,
              "constants");
// The null and rectangle checks return kInvalidCall themselves, and Direct3D's own codes pass
// through beside it, so both must be the same number.
static_assert(kInvalidCall == D3DERR_INVALIDCALL, "results");
// Compares total size only. The fields are copied one by one in ToDirect3D9 and FromDirect3D9, so
// a new field must be added to both.
static_assert(sizeof(PresentParameters) == sizeof(D3DPRESENT_PARAMETERS), "present parameters");

namespace {

using dds::KeepFloatControls;
using Direct3DCreate9Function = IDirect3D9*(WINAPI*)(UINT);

HMODULE LoadFromSystemDirectory() {
  HMODULE module = LoadLibraryExW(L"d3d9.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // ERROR_INVALID_PARAMETER is how a system that does not know the search flag answers. Any other
  // failure, such as a missing library, is final and returns null without trying the fallback.
  if (module != nullptr || GetLastError() != ERROR_INVALID_PARAMETER) return module;
  // A system without the search flags (before KB2533623): the full path in the system directory.
  wchar_t directory[MAX_PATH];
  const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
  // GetSystemDirectoryW returns 0 on failure, and the size it needs when the buffer is too small;
  // in both cases the buffer holds no usable path.
  if (length == 0 || length >= MAX_PATH) return nullptr;
  std::wstring path(directory, length);
  // The system directory comes without a trailing backslash unless it is a root directory.
  if (path.back() != L'\\') path += L'\\';
  path += L"d3d9.dll";
  return LoadLibraryW(path.c_str());
}

// Our Interface over one Direct3D 9 object whose reference it holds: Release gives the reference
// back and deletes the wrapper, Wrapper being the final class that derives from this one.
template <class Wrapper, class Interface, class Held>
class Direct3D9Wrapper : public Interface {
 public:
  void Release() final {
    const KeepFloatControls keep;
    object_->Release();
    delete static_cast<Wrapper*>(this);
  }

 protected:
  explicit Direct3D9Wrapper(Held* object) : object_(object) {}
  ~Direct3D9Wrapper() = default;

  Held* const object_;
};

// A new Wrapper holding made, or none with made released: a Direct3D 9 object is never left
// without an owner when memory runs out.
template <class Wrapper, class Held, class... Rest>
Wrapper* WrapOrRelease(Held* made, const Rest&... rest) {
  Wrapper* wrapper = new (std::nothrow) Wrapper(made, rest...);
  if (wrapper == nullptr) made->Release();
  return wrapper;
}

class Direct3D9Surface final : public Direct3D9Wrapper<Direct3D9Surface, Surface, IDirect3DSurface9> {
 public:
  Direct3D9Surface(IDirect3DSurface9* surface, const D3DSURFACE_DESC& description)
      : Direct3D9Wrapper(surface),
        description_{static_cast<int32_t>(description.Format), description.Width, description.Height} {}

  SurfaceDescription Describe() const override { return description_; }

  HResult LockRect(LockedRect* locked, const Rect* rect, uint32_t flags) override {
    if (locked == nullptr) return kInvalidCall;
    RECT area{};
    if (rect != nullptr) {
      // Direct3D 9 takes some bad rectangles on system-memory surfaces; we never pass one on.
      if (!RectLiesWithin(*rect, description_.width, description_.height)) return kInvalidCall;
      area = RECT{rect->left, rect->top, rect->right, rect->bottom};
    }
    D3DLOCKED_RECT lockedRect{};
    const KeepFloatControls keep;
    const HResult result = object_->LockRect(&lockedRect, rect != nullptr ? &area : nullptr, flags);
    if (Succeeded(result)) {
      locked->pitch = lockedRect.Pitch;
      locked->bits = static_cast<uint8_t*>(lockedRect.pBits);
    }
    return result;
  }

  HResult UnlockRect() override {
    const KeepFloatControls keep;
    return object_->UnlockRect();
  }

 private:
  SurfaceDescription description_;
};

class Direct3D9Device final : public Direct3D9Wrapper<Direct3D9Device, Device, IDirect3DDevice9> {
 public:
  explicit Direct3D9Device(IDirect3DDevice9* device) : Direct3D9Wrapper(device) {}

  HResult CreateOffscreenPlainSurface(uint32_t width, uint32_t height, int32_t format, uint32_t pool,
                                      Surface** surface) override {
    if (surface == nullptr) return kInvalidCall;
    const KeepFloatControls keep;
    IDirect3DSurface9* made = nullptr;
    HResult result = object_->CreateOffscreenPlainSurface(width, height, static_cast<D3DFORMAT>(format),
                                                          static_cast<D3DPOOL>(pool), &made, nullptr);
    if (!Succeeded(result)) return result;
    D3DSURFACE_DESC description{};
    const HResult described = made->GetDesc(&description);
    if (!Succeeded(described)) {
      made->Release();
      return described;
    }
    *surface = WrapOrRelease<Direct3D9Surface>(made, description);
    return *surface != nullptr ? result : kOutOfMemory;
  }
};

D3DPRESENT_PARAMETERS ToDirect3D9(const PresentParameters& p) {
  D3DPRESENT_PARAMETERS d{};
  d.BackBufferWidth = p.backBufferWidth;
  d.BackBufferHeight = p.backBufferHeight;
  d.BackBufferFormat = static_cast<D3DFORMAT>(p.backBufferFormat);
  d.BackBufferCount = p.backBufferCount;
  d.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(p.multiSampleType);
  d.MultiSampleQuality = p.multiSampleQuality;
  d.SwapEffect = static_cast<D3DSWAPEFFECT>(p.swapEffect);
  d.hDeviceWindow = static_cast<HWND>(p.deviceWindow);
  d.Windowed = p.windowed;
  d.EnableAutoDepthStencil = p.enableAutoDepthStencil;
  d.AutoDepthStencilFormat = static_cast<D3DFORMAT>(p.autoDepthStencilFormat);
  d.Flags = p.flags;
  d.FullScreen_RefreshRateInHz = p.fullScreenRefreshRateInHz;
  d.PresentationInterval = p.presentationInterval;
  return d;
}

// CreateDevice writes back what it chose (a back buffer count of 0 becomes 1, and so on).
PresentParameters FromDirect3D9(const D3DPRESENT_PARAMETERS& d) {
  return PresentParameters{d.BackBufferWidth,
                           d.BackBufferHeight,
                           static_cast<int32_t>(d.BackBufferFormat),
                           d.BackBufferCount,
                           static_cast<int32_t>(d.MultiSampleType),
                           d.MultiSampleQuality,
                           static_cast<int32_t>(d.SwapEffect),
                           d.hDeviceWindow,
                           d.Windowed,
                           d.EnableAutoDepthStencil,
                           static_cast<int32_t>(d.AutoDepthStencilFormat),
                           d.Flags,
                           d.FullScreen_RefreshRateInHz,
                           d.PresentationInterval};
}

class Direct3D9Object final : public Direct3D9Wrapper<Direct3D9Object, Direct3D, IDirect3D9> {
 public:
  explicit Direct3D9Object(IDirect3D9* direct3d) : Direct3D9Wrapper(direct3d) {}

  HResult GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) override {
    if (mode == nullptr) return kInvalidCall;
    D3DDISPLAYMODE displayMode{};
    const KeepFloatControls keep;
    const HResult result = object_->GetAdapterDisplayMode(adapter, &displayMode);
    if (Succeeded(result)) {
      *mode = DisplayMode{displayMode.Width, displayMode.Height, displayMode.RefreshRate,
                          static_cast<int32_t>(displayMode.Format)};
    }
    return result;
  }

  HResult CreateDevice(uint32_t adapter, uint32_t deviceType, WindowHandle focusWindow, uint32_t behaviourFlags,
                       PresentParameters* parameters, Device** device) override {
    if (parameters == nullptr || device == nullptr) return kInvalidCall;
    D3DPRESENT_PARAMETERS presentParameters = ToDirect3D9(*parameters);
    // Without D3DCREATE_FPU_PRESERVE the device puts this thread into single precision.
    const KeepFloatControls keep;
    IDirect3DDevice9* made = nullptr;
    const HResult result =
        object_->CreateDevice(adapter, static_cast<D3DDEVTYPE>(deviceType), static_cast<HWND>(focusWindow),
                              behaviourFlags, &presentParameters, &made);
    *parameters = FromDirect3D9(presentParameters);
    if (!Succeeded(result)) return result;
    *device = WrapOrRelease<Direct3D9Device>(made);
    return *device != nullptr ? result : kOutOfMemory;
  }
};

}  // namespace

void* SystemDirect3D9Module() {
  // Never freed. A failed load is tried again on the next initialisation.
  static HMODULE module = nullptr;
  if (module == nullptr) module = LoadFromSystemDirectory();
  return module;
}

Direct3D* Direct3D9Platform::CreateDirect3D(uint32_t sdkVersion) {
  HMODULE module = static_cast<HMODULE>(SystemDirect3D9Module());
  if (module == nullptr) return nullptr;
  auto create = reinterpret_cast<Direct3DCreate9Function>(
      reinterpret_cast<void*>(GetProcAddress(module, "Direct3DCreate9")));
  if (create == nullptr) return nullptr;
  const KeepFloatControls keep;
  IDirect3D9* direct3d = create(sdkVersion);
  if (direct3d == nullptr) return nullptr;
  return WrapOrRelease<Direct3D9Object>(direct3d);
}

WindowHandle Direct3D9Platform::CreateHiddenWindow(InstanceHandle moduleInstance) {
  return CreateHiddenWindowWin32(moduleInstance);
}

void Direct3D9Platform::DestroyHiddenWindow(WindowHandle window) { DestroyHiddenWindowWin32(window); }

}  // namespace brellin::graphics
