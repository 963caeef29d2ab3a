// The running test program's process id, for the names of its temporary files: the suites run
// side by side (ctest -j runs a program and its reruns at once) and must not open or remove each
// other's files.
#pragma once

#include <string>

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace testing_support {

inline std::string ProcessTag() {
#if defined(_WIN32)
  return std::to_string(_getpid());
#else
  return std::to_string(static_cast<long>(getpid()));
#endif
}

}  // namespace testing_support
