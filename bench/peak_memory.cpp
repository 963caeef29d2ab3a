/*
 * Finds how much resident memory one image opening takes by doing it in a child process and
 * reading the child's answer. The parent runs this program again with the probe option, both paths
 * and a mode word. The child starts the plug-in, opens a tiny image once, then reads the memory
 * counters on either side of the real open. The two sides share nothing but one printed line, "ok"
 * with three numbers or "error" with a reason, so the printing and the parsing must change
 * together.
 */
#include "bench/peak_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

#include "bench/input_files.h"
#include "bench/plugin_session.h"
#include "bench/process_memory.h"
#include "bench/self_process.h"

namespace bench {

namespace {

// The same header with a 4x4 size and enough data for it: pages in the code the real open runs.
std::vector<uint8_t> TinyImageLike(const std::vector<uint8_t>& file) {
  // The DDS magic (4 bytes) and header (124). In file offsets the height is then at 12, the width
  // at 16, the mip count at 28 and the four-character code at 84; "DX10" there means 20 more
  // header bytes, so the pixels start at 148 instead of 128.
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
  // The warm-up's status is not reported: when it fails, the measurement still goes ahead.
  if (session.OpenFromMemory(TinyImageLike(head), &handle) == 0) session.Close(handle);

  std::vector<uint8_t> file;
  // Read before the first reading, so the file's buffer is already part of before and is not
  // charged to the open.
  if (fromMemory && !ReadFileBytes(filePath, 0, &file)) {
    std::printf("error cannot read %s\n", filePath.c_str());
    return 1;
  }
  // The order matters: reset, read, open, read. Anything put between these steps would be counted
  // as the open's memory.
  const bool reset = ResetPeakResident();
  const ResidentMemory before = ReadResidentMemory();
  const int32_t status = fromMemory ? session.OpenFromMemory(file, &handle) : session.OpenFromPath(filePath, &handle);
  const ResidentMemory after = ReadResidentMemory();
  if (status != 0) {
    std::printf("error open: %s\n", session.Describe(status).c_str());
    return 1;
  }
  session.Close(handle);
  if (before.currentBytes < 0 || after.peakBytes < 0) {
    std::printf("error the system reports no resident memory\n");
    return 1;
  }
  // Without a reset (Windows) the peak is the process's whole life's; in this fresh child it still
  // is the open's own once it rose during the open, since little ran before.
  const bool peakIsTheOpens = reset || after.peakBytes > before.peakBytes;
  // With 50 MB resident before, a peak of 82 MB and 60 MB after, the line carries 32 MB of growth
  // and 10 MB retained, both in bytes.
  std::printf("ok %lld %lld %d\n", static_cast<long long>(after.peakBytes - before.currentBytes),
              static_cast<long long>(after.currentBytes - before.currentBytes), peakIsTheOpens ? 1 : 0);
  return 0;
}

MemoryProbe ProbeOpening(const std::string& pluginPath, const std::string& filePath, bool fromMemory) {
  MemoryProbe probe;
  std::string output;
  if (!RunThisProgram({kProbeOption, pluginPath, filePath, fromMemory ? "memory" : "path"}, &output,
                      &probe.problem)) {
    return probe;
  }
  // Windows text output ends lines with a carriage return and a newline; getline below stops at
  // the newline and would leave the return at the end of the message.
  output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
  std::istringstream words(output);
  std::string word;
  words >> word;
  if (word == "ok") {
    long long peak = 0, retained = 0;
    int peakIsTheOpens = 0;
    words >> peak >> retained >> peakIsTheOpens;
    probe.ok = true;
    probe.peakGrowthBytes = peak;
    probe.retainedBytes = retained;
    probe.peakIsTheOpens = peakIsTheOpens != 0;
  } else {
    // A child that printed nothing also ends up here, with an empty word, and gets the general
    // message.
    std::getline(words, probe.problem);
    if (probe.problem.empty()) probe.problem = "the probe process failed";
  }
  return probe;
}

}  // namespace bench
