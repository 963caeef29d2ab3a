// A stand-in d3d9.dll planted beside a host program. It marks its process when it is loaded and
// when its Direct3DCreate9 runs, and makes no object; the plug-in must never load it.
#include <windows.h>

namespace {
void Mark(const wchar_t* what) { SetEnvironmentVariableW(L"BRELLIN_PLANTED_D3D9", what); }
}  // namespace

extern "C" __declspec(dllexport) void* WINAPI Direct3DCreate9(UINT) {
  Mark(L"called");
  return nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) Mark(L"loaded");
  return TRUE;
}
