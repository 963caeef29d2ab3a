/*
 * Moves whole files between disk and byte vectors, lists a folder's .dds files, and writes the
 * synthetic set with the same helper. Failures come back as false, or as an empty list when the
 * folder cannot be opened.
 */
#include "bench/input_files.h"

#include <dirent.h>

#include <algorithm>
#include <cstdio>

#include "bench/synthetic_dds.h"

namespace bench {

bool ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes) {
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) return false;
  bytes->clear();
  uint8_t buffer[1 << 16];
  size_t got;
  // The limit is tested between reads, so the last one may overshoot and is trimmed below: a limit
  // of 100000 takes two reads, 131072 bytes.
  while ((maxBytes == 0 || bytes->size() < maxBytes) && (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0) {
    bytes->insert(bytes->end(), buffer, buffer + got);
  }
  const bool failed = std::ferror(stream) != 0;
  std::fclose(stream);
  if (maxBytes != 0 && bytes->size() > maxBytes) bytes->resize(maxBytes);
  return !failed;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* stream = std::fopen(path.c_str(), "wb");
  if (stream == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
  // fclose comes first so that the stream is closed even after a short write; it also flushes, and
  // can fail on a full disk.
  return std::fclose(stream) == 0 && written;
}

std::vector<InputFile> ListDdsFiles(const std::string& folder) {
  std::vector<InputFile> files;
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return files;
  while (dirent* entry = readdir(directory)) {
    const std::string name = entry->d_name;
    // The match is case-sensitive, and a file named just .dds is passed over.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dds") == 0) {
      files.push_back({name.substr(0, name.size() - 4), folder + "/" + name});
    }
  }
  closedir(directory);
  // readdir promises no order.
  std::sort(files.begin(), files.end(), [](const InputFile& a, const InputFile& b) { return a.label < b.label; });
  return files;
}

bool WriteSyntheticInputs(const std::string& folder, std::string* error) {
  for (const std::string& format : SyntheticFormatNames()) {
    for (uint32_t side : {4096u, 256u}) {
      const std::string path = folder + "/gen-" + format + "-" + std::to_string(side) + ".dds";
      if (!WriteFileBytes(path, MakeSyntheticDds(format, side, side))) {
        *error = "cannot write " + path;
        return false;
      }
    }
  }
  return true;
}

}  // namespace bench
