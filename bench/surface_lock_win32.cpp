/*
 * Times two steps in the life of a Direct3D 9 system-memory surface: making it with its first
 * lock, and releasing it. Both public functions go through TimeSurfaceStep, which makes one device
 * outside the timed work and hands Measure a lambda that runs the whole life cycle but returns the
 * seconds of the chosen step only. Without a device the row comes back with a failure and no
 * timing.
 */
#include <d3d9.h>
#include <windows.h>

#include <string>

#include "bench/platform_costs.h"

namespace bench {

namespace {

// A hidden window and a device made as the plug-in makes its own.
class Device {
 public:
  // Each early return leaves device_ null, which is how TimeSurfaceStep learns that set-up failed.
  // The destructor copes with whatever part was made.
  Device() {
    window_ = CreateWindowExW(0, L"STATIC", L"brellin-bench", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    if (window_ == nullptr || direct3d_ == nullptr) return;
    D3DDISPLAYMODE mode{};
    if (FAILED(direct3d_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) return;
    // Kept so that the timed surfaces have the same format as the display mode and the back
    // buffer.
    format_ = mode.Format;
    D3DPRESENT_PARAMETERS present{};
    present.Windowed = TRUE;
    present.SwapEffect = D3DSWAPEFFECT_DISCARD;
    present.BackBufferFormat = mode.Format;
    present.hDeviceWindow = window_;
    direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_,
                            D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &present, &device_);
  }
  // Releases in the reverse order of creation: the device was made from direct3d_ and uses the
  // window.
  ~Device() {
    if (device_ != nullptr) device_->Release();
    if (direct3d_ != nullptr) direct3d_->Release();
    if (window_ != nullptr) DestroyWindow(window_);
  }
  // A copy would release the same interfaces a second time.
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  IDirect3DDevice9* get() const { return device_; }
  D3DFORMAT format() const { return format_; }

 private:
  HWND window_ = nullptr;
  IDirect3D9* direct3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  D3DFORMAT format_ = D3DFMT_UNKNOWN;
};

enum class SurfaceStep { kMakeAndFirstLock, kRelease };

// Makes, locks once and releases a width × height surface in each run, timing one step of it.
TimedRow TimeSurfaceStep(const std::string& name, uint32_t width, uint32_t height, SurfaceStep step,
                         const RunSettings& settings) {
  TimedRow row;
  row.name = name;
  // Converting width first makes the product a double, so it cannot wrap at 32 bits.
  row.megapixels = double(width) * height / 1e6;
  Device device;
  if (device.get() == nullptr) {
    row.failure = "no Direct3D 9 device";
    return row;
  }
  // Set by a failure in any run, the warm-up included, and never cleared, so one bad run marks the
  // whole row.
  bool failed = false;
  row.timing = Measure(settings.minRuns, settings.minSeconds, settings.maxRuns, [&] {
    const double made = Now();
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(device.get()->CreateOffscreenPlainSurface(width, height, device.format(), D3DPOOL_SYSTEMMEM, &surface,
                                                         nullptr))) {
      failed = true;
      return 0.0;
    }
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(surface->LockRect(&locked, nullptr, 0))) {
      surface->UnlockRect();
    } else {
      failed = true;
    }
    const double released = Now();
    surface->Release();
    // The clock for kRelease is read after Release has returned. The other step ends at released,
    // so it covers creation, lock and unlock but not the release.
    return step == SurfaceStep::kRelease ? Now() - released : released - made;
  });
  if (failed) row.failure = "the surface could not be made or locked";
  return row;
}

}  // namespace

TimedRow TimeNewSurfaceLock(uint32_t width, uint32_t height, const RunSettings& settings) {
  return TimeSurfaceStep("new surface " + std::to_string(width) + "x" + std::to_string(height) + " first lock", width,
                         height, SurfaceStep::kMakeAndFirstLock, settings);
}

TimedRow TimeSurfaceRelease(uint32_t width, uint32_t height, const RunSettings& settings) {
  return TimeSurfaceStep("release of a locked " + std::to_string(width) + "x" + std::to_string(height) + " surface",
                         width, height, SurfaceStep::kRelease, settings);
}

}  // namespace bench
