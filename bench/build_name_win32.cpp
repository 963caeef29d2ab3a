#include <windows.h>

#include "bench/build_name.h"

namespace bench {

// Wine's ntdll exports its version; Windows' does not.
std::string BuildName() {
  using WineVersion = const char*(__cdecl*)();
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  void* address = ntdll != nullptr ? reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")) : nullptr;
  const auto version = reinterpret_cast<WineVersion>(address);
  return version != nullptr ? std::string("Windows (wine ") + version() + ")" : "Windows";
}

}  // namespace bench
