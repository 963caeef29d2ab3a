// Times the texture library (d3dx9_39) loading DDS files into an X8R8G8B8 system-memory surface,
// inside the program with the performance counter. Run under wine.
//
// Usage: d3dx9-load-time.exe RUNS FILE...
// Prints one tab-separated row a file: d3dx9, label, median ms, min ms, max ms, runs; or d3dx9,
// label, -, why it could not read the file.
#include <d3d9.h>
#include <d3dx9tex.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Cuts the directory first, at either kind of slash, and only then the last extension, so a dot in
// a directory name is never taken for one: "dds.old/a.b.dds" gives "a.b", and "dds.old/plain"
// gives "plain".
std::string LabelOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Appends the file to bytes in pieces of up to 64 KB until fread returns 0. An empty file answers
// false, just like one that cannot be opened, so the caller never passes an empty buffer to the
// library.
bool ReadAll(const std::string& path, std::vector<unsigned char>* bytes) {
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) return false;
  unsigned char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) bytes->insert(bytes->end(), buffer, buffer + got);
  std::fclose(stream);
  return !bytes->empty();
}

// Makes the device that the surfaces are created on; nothing is ever drawn with it. The window
// exists because a windowed device needs one, and it is never shown. Answers null when the window,
// Direct3D or the device cannot be made; otherwise the caller releases the device.
IDirect3DDevice9* MakeDevice() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"BenchPeerWindow";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (window == nullptr || direct3d == nullptr) return nullptr;
  D3DPRESENT_PARAMETERS parameters{};
  parameters.Windowed = TRUE;
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  // In windowed mode an unknown format stands for the current display format, so no mode has to be
  // looked up.
  parameters.BackBufferFormat = D3DFMT_UNKNOWN;
  parameters.hDeviceWindow = window;
  IDirect3DDevice9* device = nullptr;
  if (FAILED(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                                    &parameters, &device))) {
    return nullptr;
  }
  return device;
}

// Keeps a failed file in the same tab-separated output, with "-" where the median would be and the
// result code in hexadecimal after the reason.
void PrintFailure(const std::string& label, const char* what, HRESULT result) {
  std::printf("d3dx9\t%s\t-\t%s 0x%08lx\n", label.c_str(), what, static_cast<unsigned long>(result));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: d3dx9-load-time.exe RUNS FILE...\n");
    return 2;
  }
  // atoi gives 0 for text that is not a number, and max turns that, zero and negative counts into
  // one run. The median and times.front() below rely on there being at least one time.
  const int runs = std::max(1, std::atoi(argv[1]));
  IDirect3DDevice9* device = MakeDevice();
  if (device == nullptr) {
    std::fprintf(stderr, "d3dx9-load-time: no Direct3D 9 device\n");
    return 1;
  }
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  for (int i = 2; i < argc; ++i) {
    const std::string label = LabelOf(argv[i]);
    std::vector<unsigned char> bytes;
    if (!ReadAll(argv[i], &bytes)) {
      // No library call has been made yet, so there is no result code to show and the row ends in
      // 0x00000000.
      PrintFailure(label, "cannot read", 0);
      continue;
    }
    const UINT size = static_cast<UINT>(bytes.size());
    D3DXIMAGE_INFO info{};
    // Reads the dimensions first, because the surface has to be created at the image's own size.
    HRESULT result = D3DXGetImageInfoFromFileInMemory(bytes.data(), size, &info);
    if (FAILED(result)) {
      PrintFailure(label, "information", result);
      continue;
    }
    IDirect3DSurface9* surface = nullptr;
    result = device->CreateOffscreenPlainSurface(info.Width, info.Height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &surface,
                                                 nullptr);
    if (FAILED(result)) {
      PrintFailure(label, "surface", result);
      continue;
    }
    // Decodes the file from memory into the surface, converting to its format. No filter means no
    // scaling, which fits because the sizes are equal. The disk read has already happened, so it
    // is not in the times.
    auto load = [&] {
      return D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, bytes.data(), size, nullptr, D3DX_FILTER_NONE,
                                             0, nullptr);
    };
    result = load();  // warm-up, and the check that it reads the file at all
    if (FAILED(result)) {
      PrintFailure(label, "load", result);
      // This path skips the release after the timing loop, so the surface must be let go here
      // before the next file.
      surface->Release();
      continue;
    }
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
      LARGE_INTEGER start, stop;
      QueryPerformanceCounter(&start);
      load();
      QueryPerformanceCounter(&stop);
      // Ticks times 1000 over ticks per second gives milliseconds: 25,000 ticks at 10,000,000 a
      // second are 2.5 ms.
      times.push_back(double(stop.QuadPart - start.QuadPart) * 1e3 / double(frequency.QuadPart));
    }
    surface->Release();
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    // Needs the sorted order. Five times give times[2]; four times of 1, 2, 4 and 9 ms give (2 +
    // 4) / 2 = 3 ms.
    const double median = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    std::printf("d3dx9\t%s\t%.3f\t%.3f\t%.3f\t%d\n", label.c_str(), median, times.front(), times.back(), runs);
    std::fflush(stdout);
  }
  device->Release();
  return 0;
}
