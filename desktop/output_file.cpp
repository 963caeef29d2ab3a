/*
 * Creates a hidden temporary file in the target's folder, lets the caller's function fill it, then
 * renames it to the target. Each failure after the file is created removes it again before
 * returning.
 */
#include "desktop/output_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace brellin::desktop {

namespace {

// "out/a.png" gives "out/.a.png.tmp-XXXXXX". Staying in the same folder matters because rename
// cannot move a file between file systems.
std::string TemporaryPattern(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return folder + "." + name + ".tmp-XXXXXX";
}

}  // namespace

WriteResult WriteFileWhole(const std::string& path, bool replace,
                           const std::function<bool(FILE*, std::string*)>& write, std::string* reason) {
  struct stat existing {};
  // Spares the work of writing when the target is already there. lstat does not follow links, so a
  // dangling symbolic link counts as existing.
  if (!replace && lstat(path.c_str(), &existing) == 0) return WriteResult::kKept;

  std::string pattern = TemporaryPattern(path);
  std::vector<char> name(pattern.begin(), pattern.end());
  // mkstemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    *reason = std::string("cannot create ") + path + ": " + std::strerror(errno);
    return WriteResult::kFailed;
  }
  // mkstemp creates the file readable by its owner alone; this gives the result ordinary
  // permissions.
  fchmod(fd, 0644);
  FILE* out = fdopen(fd, "wb");
  if (out == nullptr) {
    *reason = std::strerror(errno);
    close(fd);
    unlink(name.data());
    return WriteResult::kFailed;
  }
  bool ok = write(out, reason);
  // The ok test keeps the first reason: a flush error after a failed write does not overwrite it.
  if (fflush(out) != 0 && ok) {
    *reason = std::string("cannot write ") + path + ": " + std::strerror(errno);
    ok = false;
  }
  // fclose stands first in the condition so that it runs after a failure too. It also closes fd.
  if (fclose(out) != 0 && ok) {
    *reason = std::string("cannot write ") + path + ": " + std::strerror(errno);
    ok = false;
  }
  if (!ok) {
    unlink(name.data());
    return WriteResult::kFailed;
  }
  // RENAME_NOREPLACE makes the check and the rename one step, so a target that appeared during the
  // write gives EEXIST and is kept.
  const int renamed = replace ? rename(name.data(), path.c_str())
                              : renameat2(AT_FDCWD, name.data(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
  if (renamed != 0) {
    // Saved first because unlink may change errno.
    const int error = errno;
    unlink(name.data());
    if (error == EEXIST) return WriteResult::kKept;
    *reason = std::string("cannot rename to ") + path + ": " + std::strerror(error);
    return WriteResult::kFailed;
  }
  return WriteResult::kWritten;
}

}  // namespace brellin::desktop
