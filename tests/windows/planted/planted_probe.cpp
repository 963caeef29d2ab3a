// A host program run beside a planted d3d9.dll. "plugin PATH" loads the plug-in the harshest way
// a host may (its own folder searched first for its dependencies), calls IDP_Init and reports
// which d3d9.dll the process holds; "search" loads d3d9.dll through the DLL search path, to show
// the planted copy is what a careless load would get. Prints key=value lines.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "abi/host_records.h"

namespace {

using InitFunction = int32_t(WINAPI*)(brellin::InitRecord*);
using FreeFunction = int32_t(WINAPI*)();

void PrintModulePath(const char* key, HMODULE module) {
  wchar_t path[MAX_PATH] = L"";
  if (module != nullptr) GetModuleFileNameW(module, path, MAX_PATH);
  std::printf("%s=%ls\n", key, path);
}

void PrintMarker() {
  wchar_t marker[32] = L"";
  GetEnvironmentVariableW(L"BRELLIN_PLANTED_D3D9", marker, 32);
  std::printf("planted=%ls\n", marker[0] != 0 ? marker : L"untouched");
}

int RunPlugin(const char* pluginPath) {
  HMODULE plugin = LoadLibraryExA(pluginPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (plugin == nullptr) {
    std::printf("error=cannot load the plug-in (%lu)\n", GetLastError());
    return 2;
  }
  auto init = reinterpret_cast<InitFunction>(reinterpret_cast<void*>(GetProcAddress(plugin, "IDP_Init")));
  auto freeContext = reinterpret_cast<FreeFunction>(reinterpret_cast<void*>(GetProcAddress(plugin, "IDP_Free")));
  if (init == nullptr || freeContext == nullptr) {
    std::printf("error=no entry points\n");
    return 2;
  }
  brellin::InitRecord record{};
  std::printf("init=%d\n", static_cast<int>(init(&record)));
  PrintModulePath("d3d9", GetModuleHandleW(L"d3d9.dll"));
  PrintMarker();
  freeContext();
  return 0;
}

int RunSearch() {
  PrintModulePath("d3d9", LoadLibraryW(L"d3d9.dll"));
  PrintMarker();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "plugin") == 0) return RunPlugin(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "search") == 0) return RunSearch();
  std::printf("error=usage: planted_probe plugin PATH | search\n");
  return 2;
}
