/*
 * Gives the reference reading of a DDS file through D3DX on a Direct3D 9 device shared by all
 * calls. Both public functions first set the reference floating-point controls, then reach the
 * device through Shared, so that its creation also runs under those controls. A device that could
 * not be made leaves a message in the shared object, and readings then stop after the information
 * call.
 */
#include <d3d9.h>
#include <d3dx9tex.h>
#include <windows.h>

#include "tests/support/float_controls_cases.h"
#include "tests/windows/agreement_readers.h"

namespace brellin::agreement {

namespace {

// The reference reads with the controls a Windows program starts with, whatever a test has put
// in force for the code under test, and leaves those as they were.
class ReferenceFloatControls {
 public:
  // Members are built before this body runs, so keep_ is in place before the controls are
  // overwritten.
  ReferenceFloatControls() { dds::WriteFloatControls(testing_support::kWindowsDefault); }

 private:
  dds::KeepFloatControls keep_;
};

// One hidden window and one HAL device for the whole program: wine makes a device slowly.
class SharedDevice {
 public:
  SharedDevice() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"BrellinAgreementWindow";
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                              windowClass.hInstance, nullptr);
    if (window_ == nullptr) {
      problem_ = "CreateWindowExW failed";
      return;
    }
    direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    if (direct3d_ == nullptr) {
      problem_ = "Direct3DCreate9 failed";
      return;
    }
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.BackBufferFormat = D3DFMT_UNKNOWN;
    parameters.hDeviceWindow = window_;
    const HRESULT result = direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_,
                                                   D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &device_);
    // A failure leaves device_ null, which is what ReadWithTextureLibrary tests before loading.
    if (FAILED(result)) problem_ = "CreateDevice failed: " + std::to_string(static_cast<unsigned long>(result));
  }

  ~SharedDevice() {
    // Given up in the reverse order of making. The constructor may have stopped early, so each
    // pointer can still be null.
    if (device_ != nullptr) device_->Release();
    if (direct3d_ != nullptr) direct3d_->Release();
    if (window_ != nullptr) DestroyWindow(window_);
  }

  IDirect3DDevice9* device() const { return device_; }
  const std::string& problem() const { return problem_; }

 private:
  HWND window_ = nullptr;
  IDirect3D9* direct3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  std::string problem_;
};

SharedDevice& Shared() {
  // Built on the first call and kept until the program ends; a failed attempt is kept too and not
  // tried again.
  static SharedDevice shared;
  return shared;
}

}  // namespace

std::string TextureLibraryUnavailable() {
  const ReferenceFloatControls controls;
  return Shared().problem();
}

Reading ReadWithTextureLibrary(const std::vector<uint8_t>& data, uint32_t width, uint32_t height, bool skipLoad) {
  const ReferenceFloatControls controls;
  Reading reading;
  D3DXIMAGE_INFO info{};
  const UINT size = static_cast<UINT>(data.size());
  reading.infoResult = D3DXGetImageInfoFromFileInMemory(data.data(), size, &info);
  if (SUCCEEDED(reading.infoResult)) {
    reading.width = info.Width;
    reading.height = info.Height;
    reading.format = static_cast<int32_t>(info.Format);
  }
  IDirect3DDevice9* device = Shared().device();
  // This return leaves loadResult at 0, which reads as success, so callers must look at loaded to
  // know whether there are pixels.
  if (skipLoad || device == nullptr) return reading;
  IDirect3DSurface9* surface = nullptr;
  reading.loadResult =
      device->CreateOffscreenPlainSurface(width, height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr);
  if (FAILED(reading.loadResult)) return reading;
  // The null rectangles map the whole image onto the whole surface, so width and height must be
  // the image's own, or the library would rescale it. Colour key 0 turns keying off.
  reading.loadResult =
      D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, data.data(), size, nullptr, D3DX_DEFAULT, 0, nullptr);
  D3DLOCKED_RECT locked{};
  if (SUCCEEDED(reading.loadResult) && SUCCEEDED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    const auto* bits = static_cast<const uint8_t*>(locked.pBits);
    reading.bgr.reserve(size_t{width} * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
      // Rows are stepped by the pitch, which may be wider than width * 4; the padding never
      // reaches bgr.
      const uint8_t* row = bits + static_cast<size_t>(y) * static_cast<size_t>(locked.Pitch);
      for (uint32_t x = 0; x < width; ++x) reading.bgr.insert(reading.bgr.end(), row + x * 4, row + x * 4 + 3);
    }
    surface->UnlockRect();
    reading.loaded = true;
  }
  surface->Release();
  return reading;
}

}  // namespace brellin::agreement
