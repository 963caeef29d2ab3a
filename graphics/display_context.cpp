#include "graphics/display_context.h"

namespace brellin::graphics {

namespace {

DisplayContext context;

// 24 for R8G8B8, 32 for the two 4-byte formats; 0 for a desktop the plug-in cannot use.
int32_t BitDepthOf(int32_t format) { return BytesPerPixel(format) * 8; }

PresentParameters PresentParametersFor(int32_t displayFormat, WindowHandle window) {
  PresentParameters parameters{};
  parameters.backBufferWidth = 640;
  parameters.backBufferHeight = 480;
  parameters.backBufferFormat = displayFormat;
  parameters.backBufferCount = 0;
  parameters.multiSampleType = 0;
  parameters.multiSampleQuality = 0;
  parameters.swapEffect = 1;  // D3DSWAPEFFECT_DISCARD
  parameters.deviceWindow = window;
  parameters.windowed = 1;
  parameters.enableAutoDepthStencil = 0;
  parameters.autoDepthStencilFormat = kFormatD16;
  parameters.flags = 0;
  parameters.fullScreenRefreshRateInHz = 0;
  parameters.presentationInterval = 0;  // D3DPRESENT_INTERVAL_DEFAULT
  return parameters;
}

}  // namespace

DisplayContext& TheDisplayContext() { return context; }

bool InitDisplayContext(InstanceHandle moduleInstance) {
  // A second initialisation starts from scratch instead of leaking the first context.
  FreeDisplayContext();
  Platform& platform = ActivePlatform();

  // A missing window is not decided here: the device request below decides.
  context.window = platform.CreateHiddenWindow(moduleInstance);

  context.direct3d = platform.CreateDirect3D(kSdkVersion);
  if (context.direct3d == nullptr) return false;

  DisplayMode mode{};
  if (!Succeeded(context.direct3d->GetAdapterDisplayMode(kAdapterDefault, &mode))) return false;

  const int32_t bitDepth = BitDepthOf(mode.format);
  if (bitDepth == 0) return false;
  context.displayFormat = mode.format;
  context.displayBitDepth = bitDepth;

  PresentParameters parameters = PresentParametersFor(context.displayFormat, context.window);
  Device* device = nullptr;
  const HResult result =
      context.direct3d->CreateDevice(kAdapterDefault, kDeviceTypeHal, context.window,
                                     kCreateSoftwareVertexProcessing | kCreateMultithreaded, &parameters, &device);
  if (!Succeeded(result) || device == nullptr) {
    if (device != nullptr) device->Release();
    return false;
  }
  context.device = device;
  return true;
}

void FreeDisplayContext() {
  if (context.device != nullptr) {
    context.device->Release();
    context.device = nullptr;
  }
  if (context.direct3d != nullptr) {
    context.direct3d->Release();
    context.direct3d = nullptr;
  }
  if (context.window != nullptr) {
    ActivePlatform().DestroyHiddenWindow(context.window);
    context.window = nullptr;
  }
  // A later failing initialisation must not show the format of an earlier context.
  context.displayFormat = 0;
  context.displayBitDepth = 0;
}

}  // namespace brellin::graphics
