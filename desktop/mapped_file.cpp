#include "desktop/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>
#include <cstring>

namespace brellin::desktop {

namespace {

struct StandardInput {
  std::vector<uint8_t> bytes;
  std::string error;
};

// Read once for the whole run: the plan and the conversion both open "-".
const StandardInput& ReadStandardInputOnce() {
  static const StandardInput input = [] {
    StandardInput read;
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) != 0;) {
      read.bytes.insert(read.bytes.end(), buffer, buffer + got);
    }
    if (std::ferror(stdin)) read.error = std::string("cannot read standard input: ") + std::strerror(errno);
    return read;
  }();
  return input;
}

}  // namespace

MappedFile::~MappedFile() {
  if (size_ != 0 && !fromStdin_) munmap(const_cast<uint8_t*>(data_), size_);
}

bool MappedFile::Open(const std::string& path, std::string* reason) {
  if (path == "-") {
    const StandardInput& input = ReadStandardInputOnce();
    if (!input.error.empty()) {
      *reason = input.error;
      return false;
    }
    data_ = input.bytes.data();
    size_ = input.bytes.size();
    fromStdin_ = true;
    return true;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *reason = "not a regular file";
    close(fd);
    return false;
  }
  size_ = static_cast<size_t>(st.st_size);
  if (size_ != 0) {
    void* mapped = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) {
      *reason = std::strerror(errno);
      size_ = 0;
      close(fd);
      return false;
    }
    data_ = static_cast<const uint8_t*>(mapped);
  }
  close(fd);
  return true;
}

}  // namespace brellin::desktop
