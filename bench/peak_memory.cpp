#include "bench/peak_memory.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "bench/input_files.h"
#include "bench/plugin_session.h"

namespace bench {

namespace {

// A field of /proc/self/status in bytes ("VmRSS:   1234 kB"); -1 when missing.
int64_t StatusBytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
      return std::stoll(line.substr(length + 1)) * 1024;
    }
  }
  return -1;
}

// Writing 5 resets the peak resident set to the current one.
bool ResetPeak() {
  std::ofstream clearRefs("/proc/self/clear_refs");
  clearRefs << "5";
  clearRefs.flush();
  return bool(clearRefs);
}

// The same header with a 4x4 size and enough data for it: pages in the code the real open runs.
std::vector<uint8_t> TinyImageLike(const std::vector<uint8_t>& file) {
  const size_t kPlainHeader = 4 + 124;
  if (file.size() < kPlainHeader) return {};
  const bool dx10 = std::memcmp(file.data() + 84, "DX10", 4) == 0;
  const size_t header = dx10 ? kPlainHeader + 20 : kPlainHeader;
  if (file.size() < header) return {};
  std::vector<uint8_t> tiny(file.begin(), file.begin() + header);
  for (size_t at : {size_t(12), size_t(16)}) {
    tiny[at] = 4;
    tiny[at + 1] = tiny[at + 2] = tiny[at + 3] = 0;
  }
  tiny[28] = 1;  // one mip level
  tiny[29] = tiny[30] = tiny[31] = 0;
  const size_t data = std::min<size_t>(file.size() - header, 4096);
  tiny.insert(tiny.end(), file.begin() + header, file.begin() + header + data);
  return tiny;
}

}  // namespace

int RunMemoryProbeChild(const std::string& pluginPath, const std::string& filePath, bool fromMemory) {
  PluginSession session;
  std::string error;
  if (!session.Start(pluginPath, &error)) {
    std::printf("error %s\n", error.c_str());
    return 1;
  }
  std::vector<uint8_t> head;
  if (!ReadFileBytes(filePath, 4096, &head)) {
    std::printf("error cannot read %s\n", filePath.c_str());
    return 1;
  }
  void* handle = nullptr;
  if (session.OpenFromMemory(TinyImageLike(head), &handle) == 0) session.Close(handle);

  std::vector<uint8_t> file;
  if (fromMemory && !ReadFileBytes(filePath, 0, &file)) {
    std::printf("error cannot read %s\n", filePath.c_str());
    return 1;
  }
  const bool reset = ResetPeak();
  const int64_t before = StatusBytes("VmRSS");
  const int32_t status = fromMemory ? session.OpenFromMemory(file, &handle) : session.OpenFromPath(filePath, &handle);
  const int64_t peak = StatusBytes("VmHWM");
  const int64_t after = StatusBytes("VmRSS");
  if (status != 0) {
    std::printf("error open: %s\n", session.Describe(status).c_str());
    return 1;
  }
  session.Close(handle);
  std::printf("ok %lld %lld %d\n", static_cast<long long>(peak - before), static_cast<long long>(after - before),
              reset ? 1 : 0);
  return 0;
}

MemoryProbe ProbeOpening(const std::string& pluginPath, const std::string& filePath, bool fromMemory) {
  MemoryProbe probe;
  int fds[2];
  if (pipe(fds) != 0) {
    probe.problem = "pipe failed";
    return probe;
  }
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    const char* mode = fromMemory ? "memory" : "path";
    execl("/proc/self/exe", "brellin-bench", kProbeOption, pluginPath.c_str(), filePath.c_str(), mode,
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string output;
  char buffer[256];
  ssize_t got;
  while ((got = read(fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, size_t(got));
  close(fds[0]);
  int waitStatus = 0;
  if (child > 0) waitpid(child, &waitStatus, 0);

  std::istringstream words(output);
  std::string word;
  words >> word;
  if (word == "ok") {
    long long peak = 0, retained = 0;
    int reset = 0;
    words >> peak >> retained >> reset;
    probe.ok = true;
    probe.peakGrowthBytes = peak;
    probe.retainedBytes = retained;
    probe.peakWasReset = reset != 0;
  } else {
    std::getline(words, probe.problem);
    if (probe.problem.empty()) probe.problem = "the probe process failed";
  }
  return probe;
}

}  // namespace bench
