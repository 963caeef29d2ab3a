#include "desktop/output_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>

namespace brellin::desktop {

namespace {

// The temporaries being written, for a run stopped at once.
struct InFlight {
  int folder;
  std::string name;
};
std::mutex inFlightMutex;
std::vector<InFlight> inFlight;
bool abandoned = false;

std::vector<std::string> Parts(const std::string& relative) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t slash; (slash = relative.find('/', start)) != std::string::npos; start = slash + 1) {
    parts.push_back(relative.substr(start, slash - start));
  }
  parts.push_back(relative.substr(start));
  return parts;
}

// The file's bytes, whole, in memory before anything is created: the stream's own buffer.
struct Encoded {
  char* data = nullptr;
  size_t size = 0;
  Encoded() = default;
  Encoded(const Encoded&) = delete;
  Encoded& operator=(const Encoded&) = delete;
  ~Encoded() { std::free(data); }
};

bool Encode(const std::function<bool(FILE*, std::string*)>& write, Encoded* bytes, std::string* reason) {
  FILE* memory = open_memstream(&bytes->data, &bytes->size);
  if (memory == nullptr) {
    *reason = "out of memory";
    return false;
  }
  bool ok = write(memory, reason);
  if (std::fclose(memory) != 0 && ok) {
    *reason = "out of memory";
    ok = false;
  }
  return ok;
}

bool WriteAll(int fd, const Encoded& bytes, int* error) {
  for (size_t done = 0; done < bytes.size;) {
    const ssize_t wrote = ::write(fd, bytes.data + done, bytes.size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      *error = wrote < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  return true;
}

// The folder that holds the target, made where missing; -1 with the reason when a part is a link
// or no folder.
int OpenFolder(const OutputPlace& place, const std::vector<std::string>& parts, std::string* reason) {
  int folder = open(place.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    *reason = "cannot open " + place.root + ": " + ErrorText(errno);
    return -1;
  }
  std::string reached = place.root;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    reached += "/" + parts[i];
    if (mkdirat(folder, parts[i].c_str(), 0777) != 0 && errno != EEXIST) {
      *reason = "cannot create " + reached + ": " + ErrorText(errno);
      close(folder);
      return -1;
    }
    const int next = openat(folder, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    const int error = errno;
    close(folder);
    if (next < 0) {
      *reason = error == ELOOP || error == ENOTDIR
                    ? reached + " is a link or no folder: nothing is written through it"
                    : "cannot open " + reached + ": " + ErrorText(error);
      return -1;
    }
    folder = next;
  }
  return folder;
}

WriteResult WriteToStdout(const Encoded& bytes, std::string* reason) {
  int error = 0;
  if (!WriteAll(STDOUT_FILENO, bytes, &error)) {
    *reason = "cannot write standard output: " + ErrorText(error);
    return WriteResult::kFailed;
  }
  return WriteResult::kWritten;
}

}  // namespace

std::string OutputPlace::path() const {
  if (toStdout) return "standard output";
  return root == "." ? relative : (root.back() == '/' ? root : root + "/") + relative;
}

bool IsPlainRelative(const std::string& relative) {
  if (relative.empty() || relative[0] == '/') return false;
  for (const std::string& part : Parts(relative)) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return true;
}

std::string ErrorText(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

WriteResult WriteFileWhole(const OutputPlace& place, bool replace,
                           const std::function<bool(FILE*, std::string*)>& write, std::string* reason) {
  const std::string target = place.path();
  if (!place.toStdout && !IsPlainRelative(place.relative)) {
    *reason = "refused to write " + target + ": the name leaves the output folder";
    return WriteResult::kFailed;
  }
  Encoded bytes;
  if (!Encode(write, &bytes, reason)) return WriteResult::kFailed;
  if (place.toStdout) return WriteToStdout(bytes, reason);

  const std::vector<std::string> parts = Parts(place.relative);
  const std::string& name = parts.back();
  const int folder = OpenFolder(place, parts, reason);
  if (folder < 0) return WriteResult::kFailed;
  struct stat existing {};
  if (!replace && fstatat(folder, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
    close(folder);
    return WriteResult::kKept;
  }

  // A hidden temporary beside the target, so the rename stays within one file system.
  std::random_device seed;
  std::mt19937_64 random(seed());
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    char tag[20];
    std::snprintf(tag, sizeof tag, "%012llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    temporary = "." + name + ".tmp-" + tag;
    std::lock_guard<std::mutex> lock(inFlightMutex);
    if (abandoned) break;
    fd = openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) inFlight.push_back({folder, temporary});
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *reason = "cannot create " + target + ": " + ErrorText(errno);
    close(folder);
    return WriteResult::kFailed;
  }
  int error = 0;
  bool ok = WriteAll(fd, bytes, &error);
  if (close(fd) != 0 && ok) {
    error = errno;
    ok = false;
  }
  WriteResult result = WriteResult::kWritten;
  {
    std::lock_guard<std::mutex> lock(inFlightMutex);
    for (size_t i = 0; i < inFlight.size(); ++i) {
      if (inFlight[i].folder == folder && inFlight[i].name == temporary) {
        inFlight.erase(inFlight.begin() + static_cast<ptrdiff_t>(i));
        break;
      }
    }
    if (!ok) {
      *reason = "cannot write " + target + ": " + ErrorText(error);
      result = WriteResult::kFailed;
    } else if (abandoned) {
      *reason = "stopped";
      result = WriteResult::kFailed;
    } else if (renameat2(folder, temporary.c_str(), folder, name.c_str(), replace ? 0 : RENAME_NOREPLACE) != 0) {
      error = errno;
      if (error == EEXIST) {
        result = WriteResult::kKept;
      } else {
        *reason = "cannot rename to " + target + ": " + ErrorText(error);
        result = WriteResult::kFailed;
      }
    }
    if (result != WriteResult::kWritten) unlinkat(folder, temporary.c_str(), 0);
  }
  close(folder);
  return result;
}

void AbandonWritesInFlight() {
  std::lock_guard<std::mutex> lock(inFlightMutex);
  abandoned = true;
  for (const InFlight& file : inFlight) unlinkat(file.folder, file.name.c_str(), 0);
  inFlight.clear();
}

}  // namespace brellin::desktop
