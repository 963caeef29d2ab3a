#include "shell/registration.h"

#include <string>

#include "shell/clsid.h"

namespace brellin::shell {

namespace {

const std::wstring kClassKey = std::wstring(L"Software\\Classes\\CLSID\\") + kProviderClsidText;
const std::wstring kServerKey = kClassKey + L"\\InprocServer32";
constexpr wchar_t kExtensionKey[] = L"Software\\Classes\\.dds";
constexpr wchar_t kShellExKey[] = L"Software\\Classes\\.dds\\ShellEx";
// The shell's slot for a type's thumbnail provider (IThumbnailProvider's interface id).
const std::wstring kHandlerKey = std::wstring(kShellExKey) + L"\\{e357fccd-a995-4576-b01f-234630154e96}";

HRESULT FromError(LSTATUS status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }

// Creates the key if need be and sets one string value (nullptr: the default value).
HRESULT SetString(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY opened = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_SET_VALUE, nullptr, &opened, nullptr);
  if (status != ERROR_SUCCESS) return FromError(status);
  status = RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(opened);
  return FromError(status);
}

bool DefaultValueIs(const std::wstring& key, const wchar_t* expected) {
  wchar_t value[64] = {};
  DWORD bytes = sizeof value - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CURRENT_USER, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &bytes) != ERROR_SUCCESS) {
    return false;
  }
  return lstrcmpiW(value, expected) == 0;
}

// A key registration may have made (.dds, its ShellEx) goes only when nothing else is left in
// it: another program's values and handlers under .dds stay.
void DeleteIfEmpty(const wchar_t* key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return;
  DWORD subkeys = 0;
  DWORD values = 0;
  const LSTATUS status =
      RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                       nullptr, nullptr);
  RegCloseKey(opened);
  if (status == ERROR_SUCCESS && subkeys == 0 && values == 0) RegDeleteKeyW(HKEY_CURRENT_USER, key);
}

}  // namespace

HRESULT RegisterProvider(const wchar_t* modulePath) {
  HRESULT result = SetString(kClassKey, nullptr, L"Brellin DDS thumbnail provider");
  if (SUCCEEDED(result)) result = SetString(kServerKey, nullptr, modulePath);
  if (SUCCEEDED(result)) result = SetString(kServerKey, L"ThreadingModel", L"Apartment");
  if (SUCCEEDED(result)) result = SetString(kHandlerKey, nullptr, kProviderClsidText);
  if (FAILED(result)) UnregisterProvider();
  return result;
}

HRESULT UnregisterProvider() {
  LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, kClassKey.c_str());
  if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  // The handler slot is ours only while it names our class: another provider may have taken it.
  if (DefaultValueIs(kHandlerKey, kProviderClsidText)) {
    const LSTATUS handler = RegDeleteTreeW(HKEY_CURRENT_USER, kHandlerKey.c_str());
    if (status == ERROR_SUCCESS && handler != ERROR_FILE_NOT_FOUND) status = handler;
  }
  DeleteIfEmpty(kShellExKey);
  DeleteIfEmpty(kExtensionKey);
  return FromError(status);
}

}  // namespace brellin::shell
