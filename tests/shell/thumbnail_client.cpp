// Explorer's side of the thumbnail provider, for the tests under wine64: the provider found the
// way the shell finds it (the .dds thumbnail slot's class, that class's in-process server), made
// with CoCreateInstance, given a stream over each file and asked for its bitmap. Many files in
// one process, as wine starts slowly.
//
//   thumbnail_client registered DLL            the registration points at DLL: exit 0
//   thumbnail_client thumbnails OUT LIST       LIST: lines "file<TAB>size"; for each a line
//                                              "index hr width height bits topdown alpha" and
//                                              OUT/index.bgra, the bitmap's rows top to bottom
//   thumbnail_client lifecycle FILE            initialisation order, refusals, unload counts
//   thumbnail_client reads FILE SIZE           "hr end": how far into the file the provider read
//   thumbnail_client volatile KEY              makes HKLM\KEY volatile, so that no lasting key may
//                                              be made below it: a registration fails there
#include <windows.h>
#include <objbase.h>
#include <propsys.h>
#include <shlwapi.h>
#include <thumbcache.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "tests/shell/counting_stream.h"

namespace {

constexpr wchar_t kHandlerKey[] = L".dds\\ShellEx\\{e357fccd-a995-4576-b01f-234630154e96}";

std::wstring Wide(const char* text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  // The length includes the NUL, so the string is made one shorter and the NUL lands on its own
  // terminator: "abc" gives 4 and a string of 3. A failed conversion gives an empty string.
  std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
  return wide;
}

std::string Narrow(const std::wstring& text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(length > 0 ? length - 1 : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, narrow.data(), length, nullptr, nullptr);
  return narrow;
}

bool ReadString(const std::wstring& key, const wchar_t* name, std::wstring* value) {
  wchar_t buffer[2048] = {};
  DWORD bytes = sizeof buffer - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &bytes) != ERROR_SUCCESS) {
    return false;
  }
  *value = buffer;
  return true;
}

// The class the shell would make for a .dds file, read as the shell reads it.
bool ResolveProvider(CLSID* clsid, std::wstring* server, std::wstring* threading) {
  std::wstring text;
  if (!ReadString(kHandlerKey, nullptr, &text)) return false;
  if (FAILED(CLSIDFromString(text.c_str(), clsid))) return false;
  const std::wstring serverKey = L"CLSID\\" + text + L"\\InprocServer32";
  return ReadString(serverKey, nullptr, server) && ReadString(serverKey, L"ThreadingModel", threading);
}

int Registered(const char* dll) {
  CLSID clsid;
  std::wstring server, threading;
  if (!ResolveProvider(&clsid, &server, &threading)) {
    std::printf("no provider registered for .dds\n");
    return 1;
  }
  wchar_t expected[MAX_PATH];
  // The registered path is compared as a full path, so a relative argument has to be expanded
  // first.
  GetFullPathNameW(Wide(dll).c_str(), MAX_PATH, expected, nullptr);
  std::printf("server=%s threading=%s\n", Narrow(server).c_str(), Narrow(threading).c_str());
  // The path is compared without regard to case, the threading model exactly.
  return lstrcmpiW(server.c_str(), expected) == 0 && threading == L"Apartment" ? 0 : 1;
}

HMODULE ProviderModule() { return GetModuleHandleW(L"BrellinShell.dll"); }

// Asks the module itself, which stays loaded whatever it answers. S_OK means nothing is held and
// S_FALSE that something is; E_FAIL means the module or its export was not found.
HRESULT CanUnloadNow() {
  const HMODULE module = ProviderModule();
  if (module == nullptr) return E_FAIL;
  const auto canUnload = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
  return canUnload != nullptr ? canUnload() : E_FAIL;
}

// On success the caller owns one reference. When the registry lookup fails the pointer is not
// written, so callers start with null.
HRESULT MakeProvider(IThumbnailProvider** provider) {
  CLSID clsid;
  std::wstring server, threading;
  if (!ResolveProvider(&clsid, &server, &threading)) return REGDB_E_CLASSNOTREG;
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IThumbnailProvider),
                          reinterpret_cast<void**>(provider));
}

// The stream goes in through a second interface of the same object. That reference is dropped
// again here, so only the caller's one on the provider remains.
HRESULT Initialize(IThumbnailProvider* provider, IStream* stream) {
  IInitializeWithStream* initialize = nullptr;
  HRESULT result = provider->QueryInterface(__uuidof(IInitializeWithStream), reinterpret_cast<void**>(&initialize));
  if (FAILED(result)) return result;
  result = initialize->Initialize(stream, STGM_READ);
  initialize->Release();
  return result;
}

struct Answer {
  HRESULT result = E_FAIL;
  LONG width = 0;
  LONG height = 0;
  int bits = 0;
  bool topDown = false;
  bool dibSection = false;
  WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
  std::vector<unsigned char> pixels;
};

// wine answers a top-down section's height positive in its DIBSECTION: GDI's own reading of the
// top and bottom rows then tells whether the memory holds them top first.
bool FirstRowInMemoryIsTop(HBITMAP bitmap, const BITMAP& plain) {
  if (plain.bmBits == nullptr || plain.bmBitsPixel != 32) return false;
  HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  bool same = true;
  const auto* bits = static_cast<const unsigned char*>(plain.bmBits);
  // Only the first and last rows are looked at. A bitmap whose two rows are equal passes in either
  // order.
  for (LONG y : {LONG{0}, plain.bmHeight - 1}) {
    const unsigned char* row = bits + size_t(plain.bmWidthBytes) * y;
    for (LONG x = 0; x < plain.bmWidth; ++x) {
      const unsigned char* pixel = row + size_t(x) * 4;
      // Memory holds blue, green, red and alpha, while RGB takes red first. Alpha is not compared.
      same = same && GetPixel(dc, x, y) == RGB(pixel[2], pixel[1], pixel[0]);
    }
  }
  // The bitmap must leave the device context before that is deleted, and before the caller can
  // delete the bitmap.
  SelectObject(dc, old);
  DeleteDC(dc);
  return same;
}

Answer Thumbnail(IStream* stream, UINT size) {
  Answer answer;
  IThumbnailProvider* provider = nullptr;
  answer.result = MakeProvider(&provider);
  if (FAILED(answer.result)) return answer;
  answer.result = Initialize(provider, stream);
  HBITMAP bitmap = nullptr;
  if (SUCCEEDED(answer.result)) answer.result = provider->GetThumbnail(size, &bitmap, &answer.alpha);
  // The bitmap belongs to the caller and does not need the provider, which is released here on
  // success and failure alike.
  provider->Release();
  if (FAILED(answer.result)) {
    if (bitmap != nullptr) answer.result = E_HANDLE;  // a failure must hand out nothing
    return answer;
  }
  DIBSECTION section{};
  // GetObjectW answers the number of bytes it filled in: the full DIBSECTION only for a DIB
  // section. Other bitmaps get the plain BITMAP part in the next step.
  answer.dibSection = GetObjectW(bitmap, sizeof section, &section) == sizeof section;
  BITMAP& plain = section.dsBm;
  if (!answer.dibSection) GetObjectW(bitmap, sizeof plain, &plain);
  answer.width = plain.bmWidth;
  answer.height = plain.bmHeight;
  answer.bits = plain.bmBitsPixel;
  // A negative height already proves top-down order; the pixels are compared only when it is not
  // negative.
  answer.topDown = answer.dibSection && (section.dsBmih.biHeight < 0 || FirstRowInMemoryIsTop(bitmap, plain));
  if (answer.dibSection && plain.bmBits != nullptr && answer.bits == 32) {
    const auto* bits = static_cast<const unsigned char*>(plain.bmBits);
    // Rows are copied in memory order, so the written file runs from top to bottom only if topDown
    // is set. At 32 bits a row has no padding.
    answer.pixels.assign(bits, bits + size_t(plain.bmWidthBytes) * plain.bmHeight);
  }
  // This also frees the section's pixel memory, so the copy has to come first.
  DeleteObject(bitmap);
  return answer;
}

int Thumbnails(const char* out, const char* list) {
  std::ifstream cases(list);
  std::string line;
  int index = 0;
  while (std::getline(cases, line)) {
    const size_t tab = line.find('\t');
    // A line without a tab is skipped and takes no index, so indices count only usable lines.
    if (tab == std::string::npos) continue;
    const std::wstring file = Wide(line.substr(0, tab).c_str());
    // The text after the tab must begin with a number, as stoul throws otherwise.
    const UINT size = static_cast<UINT>(std::stoul(line.substr(tab + 1)));
    IStream* stream = nullptr;
    Answer answer;
    answer.result = SHCreateStreamOnFileEx(file.c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, FILE_ATTRIBUTE_NORMAL,
                                           FALSE, nullptr, &stream);
    if (SUCCEEDED(answer.result)) {
      // Replaces the whole answer, including the result of opening the stream.
      answer = Thumbnail(stream, size);
      stream->Release();
    }
    // Failed files get a line too, with zero sizes and the error code, so the output stays in step
    // with the list.
    std::printf("%d 0x%08lx %ld %ld %d %d %d\n", index, static_cast<unsigned long>(answer.result), answer.width,
                answer.height, answer.bits, answer.topDown ? 1 : 0, static_cast<int>(answer.alpha));
    const std::string path = std::string(out) + "\\" + std::to_string(index) + ".bgra";
    // Without pixels this leaves an empty file, which also replaces one from an earlier run.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(answer.pixels.data()), static_cast<std::streamsize>(answer.pixels.size()));
    ++index;
  }
  // Every provider is released: the module may go.
  std::printf("unload 0x%08lx\n", static_cast<unsigned long>(CanUnloadNow()));
  return 0;
}

int Reads(const char* file, const char* size) {
  IStream* stream = nullptr;
  HRESULT result = SHCreateStreamOnFileEx(Wide(file).c_str(), STGM_READ | STGM_SHARE_DENY_WRITE,
                                          FILE_ATTRIBUTE_NORMAL, FALSE, nullptr, &stream);
  if (FAILED(result)) return 1;
  brellin::test::CountingStream counting(stream);
  stream->Release();
  result = Thumbnail(&counting, static_cast<UINT>(std::stoul(size))).result;
  std::printf("0x%08lx %llu %llu\n", static_cast<unsigned long>(result), counting.furthest(), counting.total());
  return 0;
}

int failures = 0;

// Wants the exact result code and carries on after a mismatch, so one run reports them all.
void Expect(const char* what, HRESULT actual, HRESULT expected) {
  const bool ok = actual == expected;
  if (!ok) ++failures;
  std::printf("%s %s: 0x%08lx, expected 0x%08lx\n", ok ? "ok" : "FAIL", what, static_cast<unsigned long>(actual),
              static_cast<unsigned long>(expected));
}

// Accepts whatever failure code comes, where only the refusal matters.
void ExpectFailure(const char* what, HRESULT actual) {
  if (SUCCEEDED(actual)) ++failures;
  std::printf("%s %s: 0x%08lx\n", FAILED(actual) ? "ok" : "FAIL", what, static_cast<unsigned long>(actual));
}

IStream* MemoryStream(const std::vector<unsigned char>& bytes) {
  // The stream keeps its own copy of the bytes, and the caller has to release it. No bytes give an
  // empty stream.
  return SHCreateMemStream(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
}

int Lifecycle(const char* file) {
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<unsigned char> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CLSID clsid;
  std::wstring server, threading;
  if (!ResolveProvider(&clsid, &server, &threading)) {
    std::printf("FAIL no provider registered\n");
    return 1;
  }

  IClassFactory* factory = nullptr;
  Expect("class object", CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, __uuidof(IClassFactory),
                                          reinterpret_cast<void**>(&factory)), S_OK);
  if (factory == nullptr) return 1;
  Expect("unload while the class object is held", CanUnloadNow(), S_FALSE);
  IUnknown* outer = factory;
  void* object = nullptr;
  // Asking for IUnknown with an outer object is the permitted form of aggregation, so the refusal
  // concerns aggregation itself. The class object merely serves as some valid outer one.
  Expect("aggregation", factory->CreateInstance(outer, __uuidof(IUnknown), &object), CLASS_E_NOAGGREGATION);
  // If the provider object is made before the interface is refused, it must be destroyed again, or
  // the S_OK check further down would fail.
  Expect("unknown interface", factory->CreateInstance(nullptr, __uuidof(IInitializeWithFile), &object),
         E_NOINTERFACE);
  Expect("lock", factory->LockServer(TRUE), S_OK);
  factory->Release();
  // The class object is gone, so the lock alone keeps the module in use.
  Expect("unload while locked", CanUnloadNow(), S_FALSE);
  // The old pointer was released, so the class object is fetched again. The lock counts for the
  // module, and this new pointer can undo it.
  CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, __uuidof(IClassFactory), reinterpret_cast<void**>(&factory));
  factory->LockServer(FALSE);
  factory->Release();
  Expect("unload once unlocked and released", CanUnloadNow(), S_OK);

  IThumbnailProvider* provider = nullptr;
  Expect("create", MakeProvider(&provider), S_OK);
  if (provider == nullptr) return 1;
  Expect("unload while a provider lives", CanUnloadNow(), S_FALSE);
  HBITMAP bitmap = nullptr;
  WTS_ALPHATYPE alpha = WTSAT_UNKNOWN;
  // Asking before a stream was given must fail with this code and make no bitmap.
  Expect("thumbnail before initialize", provider->GetThumbnail(64, &bitmap, &alpha), E_UNEXPECTED);
  IStream* stream = MemoryStream(good);
  Expect("initialize", Initialize(provider, stream), S_OK);
  // A second stream is refused even when it is the same one.
  Expect("initialize again", Initialize(provider, stream), HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED));
  // Thumbnails are still asked for after this, so the provider must hold its own reference.
  stream->Release();
  Expect("no bitmap pointer", provider->GetThumbnail(64, nullptr, &alpha), E_POINTER);
  Expect("thumbnail", provider->GetThumbnail(64, &bitmap, &alpha), S_OK);
  if (bitmap != nullptr) DeleteObject(bitmap);
  // Cleared so that a failure of the next call cannot lead to deleting the same bitmap twice.
  bitmap = nullptr;
  // The first thumbnail may have left the stream at another position, so this works only if the
  // provider does not depend on where it stands.
  Expect("thumbnail again from the same stream", provider->GetThumbnail(32, &bitmap, &alpha), S_OK);
  if (bitmap != nullptr) DeleteObject(bitmap);
  provider->Release();
  Expect("unload once released", CanUnloadNow(), S_OK);

  // Streams the shell could hand over for a bad file: every one refused, no bitmap handed out.
  std::vector<unsigned char> garbage(4096);
  unsigned seed = 12345;
  // A fixed seed gives the same bytes in every run. Unsigned arithmetic wraps, and the byte is
  // taken from bits 16 to 23.
  for (unsigned char& byte : garbage) byte = static_cast<unsigned char>((seed = seed * 1103515245 + 12345) >> 16);
  std::vector<unsigned char> hostile = good;
  // Bytes 12 to 19 of a DDS file are height and width. Both become 2147483647, so a pixel count
  // worked out in 32 bits would overflow.
  if (hostile.size() >= 20) std::memcpy(hostile.data() + 12, "\xff\xff\xff\x7f\xff\xff\xff\x7f", 8);
  // The given file must have at least 100 bytes, as the cut case copies that many; a full header
  // ends at 128.
  const struct {
    const char* name;
    std::vector<unsigned char> bytes;
  } refused[] = {
      {"empty stream", {}},
      {"garbage", garbage},
      {"magic only", {'D', 'D', 'S', ' '}},
      {"cut in the header", std::vector<unsigned char>(good.begin(), good.begin() + 100)},
      {"huge sides", hostile},
  };
  for (const auto& bad : refused) {
    IStream* badStream = MemoryStream(bad.bytes);
    const Answer answer = Thumbnail(badStream, 256);
    badStream->Release();
    ExpectFailure(bad.name, answer.result);
  }
  // The failure paths must drop their references too, or one refused stream would keep the module
  // in use.
  Expect("unload after the refusals", CanUnloadNow(), S_OK);
  return failures == 0 ? 0 : 1;
}

// A key that lasts only until wine's server stops; a key below it must be volatile too.
int MakeVolatileKey(const char* key) {
  HKEY made = nullptr;
  const std::wstring name(key, key + std::strlen(key));
  if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, name.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_WRITE, nullptr, &made,
                      nullptr) != ERROR_SUCCESS) {
    return 1;
  }
  RegCloseKey(made);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 3;
  int status = 2;
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "registered" && argc == 3) status = Registered(argv[2]);
  if (command == "thumbnails" && argc == 4) status = Thumbnails(argv[2], argv[3]);
  if (command == "lifecycle" && argc == 3) status = Lifecycle(argv[2]);
  if (command == "reads" && argc == 4) status = Reads(argv[2], argv[3]);
  if (command == "volatile" && argc == 3) status = MakeVolatileKey(argv[2]);
  CoUninitialize();
  std::fflush(stdout);
  return status;
}
