// Writes a file whole or not at all, and only below the folder the user named: the bytes are
// made in memory, then go to a temporary name beside the target, which is renamed over it only
// once they are complete, so a reader or a crash never sees half a file. The folder the user
// named may be reached through links; no link below it is followed, so no name, link or race in
// the tree sends a file elsewhere.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace brellin::desktop {

struct OutputPlace {
  std::string root;      // the folder the user named ("." for the working folder)
  std::string relative;  // below it: "a/b/x.png", never empty, absolute, "." or ".."
  bool toStdout = false;

  // For messages: "out/a/b/x.png", or "standard output".
  std::string path() const;
};

// True when relative has only plain names: no "", ".", ".." and not absolute.
bool IsPlainRelative(const std::string& relative);

enum class WriteResult { kWritten, kKept, kFailed };

// write fills the stream; false (with its reason) abandons the file. Without replace an existing
// target is kept (kKept), also when it appears while the bytes are being written. Missing folders
// below the root are made; the root must exist.
WriteResult WriteFileWhole(const OutputPlace& place, bool replace,
                           const std::function<bool(FILE*, std::string*)>& write, std::string* reason);

// Removes the temporaries being written at this moment and keeps any more from being renamed:
// for a run stopped at once. Safe from any thread.
void AbandonWritesInFlight();

// "no space left on device": strerror's text as the rest of a sentence.
std::string ErrorText(int error);

}  // namespace brellin::desktop
