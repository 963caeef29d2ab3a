// A file's bytes mapped read-only: the codec reads only the subresource it decodes, so a
// thumbnail of a large texture with mips touches a few pages of it. "-" is standard input,
// read whole once for the run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace brellin::desktop {

class MappedFile {
 public:
  MappedFile() = default;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // False with the reason ("No such file or directory", "not a regular file").
  bool Open(const std::string& path, std::string* reason);

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  bool fromStdin_ = false;  // the bytes are standard input's, held for the whole run
};

}  // namespace brellin::desktop
