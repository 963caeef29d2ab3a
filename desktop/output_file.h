// Writes a file whole or not at all: the bytes go to a temporary name beside the target, which
// is renamed over it only once they are complete, so a reader or a crash never sees half a file.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace brellin::desktop {

enum class WriteResult { kWritten, kKept, kFailed };

// write fills the stream; false (with its reason) abandons the file. Without replace an existing
// target is kept (kKept), also when it appears while the bytes are being written.
WriteResult WriteFileWhole(const std::string& path, bool replace,
                           const std::function<bool(FILE*, std::string*)>& write, std::string* reason);

}  // namespace brellin::desktop
