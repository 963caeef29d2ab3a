#include "shell/registration.h"

#include <algorithm>
#include <string>
#include <vector>

#include "brellin_version.h"

namespace brellin::shell {

namespace {

struct Row {
  HKEY root;
  std::wstring key;
  std::wstring name;  // empty: the default value
  DWORD type;         // REG_NONE: a key alone
  std::vector<BYTE> data;
};

HRESULT FromError(LSTATUS status) { return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status); }

std::wstring Wide(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                         static_cast<int>(wide.size()));
  wide.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return wide;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

bool ParseValue(const std::string& type, const std::wstring& text, Row* row) {
  if (type == "KEY") {
    row->type = REG_NONE;
  } else if (type == "REG_SZ") {
    row->type = REG_SZ;
    const auto* bytes = reinterpret_cast<const BYTE*>(text.c_str());
    row->data.assign(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
  } else if (type == "REG_DWORD") {
    row->type = REG_DWORD;
    const DWORD value = std::wcstoul(text.c_str(), nullptr, 0);
    const auto* bytes = reinterpret_cast<const BYTE*>(&value);
    row->data.assign(bytes, bytes + sizeof value);
  } else if (type == "REG_BINARY" && text.size() % 2 == 0) {
    row->type = REG_BINARY;
    for (size_t i = 0; i < text.size(); i += 2) {
      row->data.push_back(static_cast<BYTE>(std::wcstoul(text.substr(i, 2).c_str(), nullptr, 16)));
    }
  } else {
    return false;
  }
  return true;
}

// The table compiled in from shell/registry.tsv, [MODULE] replaced by the module's path and
// [VERSION] by the project's version.
HRESULT ReadRows(HMODULE module, const wchar_t* modulePath, std::vector<Row>* rows) {
  const HRSRC found = FindResourceW(module, L"REGISTRY_ROWS", MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  const HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const char* text = loaded != nullptr ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  if (text == nullptr) return HRESULT_FROM_WIN32(ERROR_RESOURCE_DATA_NOT_FOUND);
  const std::string table(text, SizeofResource(module, found));
  size_t start = 0;
  while (start < table.size()) {
    size_t end = table.find('\n', start);
    if (end == std::string::npos) end = table.size();
    std::string line = table.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() != 5 || (fields[0] != "HKLM" && fields[0] != "HKCU")) return E_UNEXPECTED;
    Row row;
    row.root = fields[0] == "HKLM" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    row.key = Wide(fields[1]);
    row.name = fields[2] == "@" || fields[2] == "-" ? L"" : Wide(fields[2]);
    std::wstring value = Wide(fields[4]);
    if (value == L"[MODULE]") value = modulePath != nullptr ? modulePath : L"";
    if (value == L"[VERSION]") value = Wide(BRELLIN_VERSION);
    if (!ParseValue(fields[3], value, &row)) return E_UNEXPECTED;
    rows->push_back(std::move(row));
  }
  return S_OK;
}

HRESULT Write(const Row& row) {
  HKEY opened = nullptr;
  LSTATUS status = RegCreateKeyExW(row.root, row.key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                                   nullptr, &opened, nullptr);
  if (status != ERROR_SUCCESS) return FromError(status);
  if (row.type != REG_NONE) {
    status = RegSetValueExW(opened, row.name.empty() ? nullptr : row.name.c_str(), 0, row.type, row.data.data(),
                            static_cast<DWORD>(row.data.size()));
  }
  RegCloseKey(opened);
  return FromError(status);
}

// A value goes only while it holds what the row wrote: another program may have taken the slot
// since (the thumbnail handler of .dds, say).
LSTATUS RemoveValue(const Row& row) {
  HKEY opened = nullptr;
  LSTATUS status = RegOpenKeyExW(row.root, row.key.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &opened);
  if (status != ERROR_SUCCESS) return status;
  const wchar_t* name = row.name.empty() ? nullptr : row.name.c_str();
  std::vector<BYTE> held(row.data.size() + 1);
  DWORD type = REG_NONE;
  DWORD bytes = static_cast<DWORD>(held.size());
  status = RegQueryValueExW(opened, name, nullptr, &type, held.data(), &bytes);
  if (status == ERROR_SUCCESS && type == row.type && bytes == row.data.size() &&
      std::equal(row.data.begin(), row.data.end(), held.begin())) {
    status = RegDeleteValueW(opened, name);
  } else if (status == ERROR_MORE_DATA) {
    status = ERROR_SUCCESS;
  }
  RegCloseKey(opened);
  return status;
}

// A key of the rows goes when nothing is left in it: another program's values and subkeys under
// .dds, say, stay with their key.
LSTATUS RemoveKeyIfEmpty(HKEY root, const std::wstring& key) {
  HKEY opened = nullptr;
  LSTATUS status = RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened);
  if (status != ERROR_SUCCESS) return status;
  DWORD subkeys = 0;
  DWORD values = 0;
  status = RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                            nullptr, nullptr);
  RegCloseKey(opened);
  if (status != ERROR_SUCCESS || subkeys != 0 || values != 0) return status;
  return RegDeleteKeyW(root, key.c_str());
}

// Every key the rows name, deepest first, so a key's subkeys of the rows have gone before it.
std::vector<std::pair<HKEY, std::wstring>> KeysDeepestFirst(const std::vector<Row>& rows) {
  std::vector<std::pair<HKEY, std::wstring>> keys;
  for (const Row& row : rows) {
    const auto same = [&](const std::pair<HKEY, std::wstring>& held) {
      return held.first == row.root && lstrcmpiW(held.second.c_str(), row.key.c_str()) == 0;
    };
    if (std::none_of(keys.begin(), keys.end(), same)) keys.emplace_back(row.root, row.key);
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
  return keys;
}

HRESULT Remove(const std::vector<Row>& rows) {
  LSTATUS failure = ERROR_SUCCESS;
  const auto note = [&](LSTATUS status) {
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND && failure == ERROR_SUCCESS) failure = status;
  };
  for (const Row& row : rows) {
    if (row.type != REG_NONE) note(RemoveValue(row));
  }
  for (const auto& [root, key] : KeysDeepestFirst(rows)) note(RemoveKeyIfEmpty(root, key));
  return FromError(failure);
}

// A value slot as the registry holds it: held false when there is no such value.
struct Slot {
  bool held = false;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

Slot ReadSlot(const Row& row) {
  Slot slot;
  HKEY opened = nullptr;
  if (RegOpenKeyExW(row.root, row.key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return slot;
  const wchar_t* name = row.name.empty() ? nullptr : row.name.c_str();
  DWORD bytes = 0;
  if (RegQueryValueExW(opened, name, nullptr, &slot.type, nullptr, &bytes) == ERROR_SUCCESS) {
    slot.data.resize(bytes);
    slot.held = RegQueryValueExW(opened, name, nullptr, &slot.type, slot.data.data(), &bytes) == ERROR_SUCCESS;
    slot.data.resize(bytes);
  }
  RegCloseKey(opened);
  return slot;
}

bool KeyExists(HKEY root, const std::wstring& key) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

// The registry under the rows before registration: each value row's slot, and each key the rows
// name, deepest first, with whether it was there.
struct Before {
  std::vector<Slot> slots;
  std::vector<std::pair<HKEY, std::wstring>> keys;
  std::vector<bool> keyHeld;
};

Before NoteBefore(const std::vector<Row>& rows) {
  Before before;
  for (const Row& row : rows) before.slots.push_back(row.type != REG_NONE ? ReadSlot(row) : Slot{});
  before.keys = KeysDeepestFirst(rows);
  for (const auto& [root, key] : before.keys) before.keyHeld.push_back(KeyExists(root, key));
  return before;
}

// The first count rows undone: each slot as it was, then each key made for them, once empty.
void PutBack(const std::vector<Row>& rows, size_t count, const Before& before) {
  for (size_t index = count; index-- > 0;) {
    const Row& row = rows[index];
    if (row.type == REG_NONE) continue;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(row.root, row.key.c_str(), 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) continue;
    const wchar_t* name = row.name.empty() ? nullptr : row.name.c_str();
    const Slot& slot = before.slots[index];
    if (slot.held) {
      RegSetValueExW(opened, name, 0, slot.type, slot.data.data(), static_cast<DWORD>(slot.data.size()));
    } else {
      RegDeleteValueW(opened, name);
    }
    RegCloseKey(opened);
  }
  for (size_t index = 0; index < before.keys.size(); ++index) {
    if (!before.keyHeld[index]) RemoveKeyIfEmpty(before.keys[index].first, before.keys[index].second);
  }
}

}  // namespace

HRESULT RegisterServer(HMODULE module, const wchar_t* modulePath) {
  std::vector<Row> rows;
  HRESULT result = ReadRows(module, modulePath, &rows);
  if (FAILED(result)) return result;
  // Whole or nothing: what the rows' slots and keys held is noted before the first write, and put
  // back when a write fails, so another program's value written over comes back.
  const Before before = NoteBefore(rows);
  for (size_t written = 0; written < rows.size(); ++written) {
    result = Write(rows[written]);
    if (FAILED(result)) {
      PutBack(rows, written + 1, before);
      return result;
    }
  }
  return S_OK;
}

HRESULT ModulePath(HMODULE module, std::wstring* path) {
  // Grown until the whole path fits.
  path->assign(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path->data(), static_cast<DWORD>(path->size()));
    if (length == 0) return HRESULT_FROM_WIN32(GetLastError());
    if (length < path->size()) {
      path->resize(length);
      return S_OK;
    }
    if (path->size() >= 32768) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    path->resize(path->size() * 2);
  }
}

HRESULT UnregisterServer(HMODULE module) {
  // The module's path as registration wrote it, however long: a server value naming another copy
  // stays.
  std::wstring path;
  HRESULT result = ModulePath(module, &path);
  if (FAILED(result)) return result;
  std::vector<Row> rows;
  result = ReadRows(module, path.c_str(), &rows);
  if (FAILED(result)) return result;
  return Remove(rows);
}

}  // namespace brellin::shell
