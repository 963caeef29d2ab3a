// A d3d9.dll planted beside the host program and the plug-in is never the one the plug-in loads.
// A fresh folder holds the probe host, the plug-in and the planted DLL; the probe runs there as
// its own process, with that folder as its current directory too.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

std::wstring FolderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

std::wstring BuildFolder() {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return FolderOf(path);
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += static_cast<char>(c < 128 ? c : '?');
  return out;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(towlower(c));
  return text;
}

std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// Wine prefers its own d3d9 even over a copy beside the program. While this lives, the probe
// takes a native d3d9.dll first, as Windows always does; Windows never reads the key.
class ScopedNativeD3d9ForProbe {
 public:
  ScopedNativeD3d9ForProbe() {
    const LSTATUS status = RegSetKeyValueW(HKEY_CURRENT_USER, kKey, L"d3d9", REG_SZ, L"native,builtin",
                                           sizeof(L"native,builtin"));
    EXPECT_EQ(status, ERROR_SUCCESS);
  }
  ~ScopedNativeD3d9ForProbe() { RegDeleteTreeW(HKEY_CURRENT_USER, kAppKey); }

 private:
  static constexpr const wchar_t* kAppKey = L"Software\\Wine\\AppDefaults\\planted_probe.exe";
  static constexpr const wchar_t* kKey = L"Software\\Wine\\AppDefaults\\planted_probe.exe\\DllOverrides";
};

class PlantedD3d9 : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = L"";
    ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
    folder_ = std::wstring(temp) + L"brellin-planted-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    const std::wstring build = BuildFolder();
    Copy(build + L"\\planted\\planted_probe.exe", L"planted_probe.exe");
    Copy(build + L"\\planted\\d3d9.dll", L"d3d9.dll");
    Copy(build + L"\\Brellin.dll", L"Brellin.dll");
  }

  void TearDown() override {
    for (const wchar_t* name : {L"planted_probe.exe", L"d3d9.dll", L"Brellin.dll", L"probe-output.txt"}) {
      DeleteFileW((folder_ + L"\\" + name).c_str());
    }
    RemoveDirectoryW(folder_.c_str());
  }

  void Copy(const std::wstring& from, const wchar_t* name) {
    ASSERT_TRUE(CopyFileW(from.c_str(), (folder_ + L"\\" + name).c_str(), FALSE)) << Narrow(from);
  }

  // Runs the probe in the folder and answers its key=value lines.
  std::map<std::string, std::string> RunProbe(const std::wstring& arguments) {
    std::map<std::string, std::string> answers;
    const std::wstring outputPath = folder_ + L"\\probe-output.txt";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE output = CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) {
      ADD_FAILURE() << "cannot create the probe's output file";
      return answers;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    const ScopedNativeD3d9ForProbe nativeFirst;
    std::wstring commandLine = L"\"" + folder_ + L"\\planted_probe.exe\" " + arguments;
    const BOOL started = CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                                        folder_.c_str(), &startup, &process);
    CloseHandle(output);
    if (!started) {
      ADD_FAILURE() << "cannot start the probe (" << GetLastError() << ")";
      return answers;
    }
    WaitForSingleObject(process.hProcess, 60000);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0u);

    FILE* file = _wfopen(outputPath.c_str(), L"rb");
    if (file == nullptr) return answers;
    char line[1024];
    while (std::fgets(line, sizeof line, file) != nullptr) {
      std::string text(line);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      const size_t equals = text.find('=');
      if (equals != std::string::npos) answers[text.substr(0, equals)] = text.substr(equals + 1);
    }
    std::fclose(file);
    return answers;
  }

  std::wstring folder_;
};

bool SixteenBitDisplay() {
  const char* depth = std::getenv("BRELLIN_EXPECT_DISPLAY_DEPTH");
  return depth != nullptr && std::strcmp(depth, "16") == 0;
}

// Without this the check below would prove nothing: a load through the search path in that
// folder does pick the planted copy, and runs it.
TEST_F(PlantedD3d9, SearchPathLoadInThatFolderPicksThePlantedCopy) {
  std::map<std::string, std::string> answers = RunProbe(L"search");
  EXPECT_EQ(answers["error"], "");
  EXPECT_EQ(Lower(Widen(answers["d3d9"])), Lower(folder_ + L"\\d3d9.dll"));
  EXPECT_EQ(answers["planted"], "loaded");
}

TEST_F(PlantedD3d9, PluginLoadsTheSystemD3d9AndNeverThePlantedOne) {
  std::map<std::string, std::string> answers = RunProbe(L"plugin \"" + folder_ + L"\\Brellin.dll\"");
  EXPECT_EQ(answers["error"], "");
  EXPECT_EQ(answers["init"], SixteenBitDisplay() ? "-999" : "0");
  EXPECT_EQ(answers["planted"], "untouched") << "the planted DLL was neither loaded nor called";
  wchar_t system[MAX_PATH] = L"";
  GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_EQ(Lower(Widen(answers["d3d9"])), Lower(std::wstring(system) + L"\\d3d9.dll"));
}

}  // namespace
