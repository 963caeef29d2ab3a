// The benchmark's input files: read, listed from a folder, or written by the benchmark itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct InputFile {
  std::string label;  // the file name without folder and .dds
  std::string path;
};

// The first maxBytes bytes (all when 0). False when the file cannot be read.
bool ReadFileBytes(const std::string& path, size_t maxBytes, std::vector<uint8_t>* bytes);
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Every *.dds file of the folder, by name.
std::vector<InputFile> ListDdsFiles(const std::string& folder);

// The synthetic set: every format at 4096 x 4096 and 256 x 256, as gen-FORMAT-SIZE.dds.
// False with a message when a file cannot be written.
bool WriteSyntheticInputs(const std::string& folder, std::string* error);

}  // namespace bench
