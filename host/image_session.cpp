/*
 * Turns an image command's arguments into options and opens one image through the plug-in's entry
 * points. ParseImageOptions walks the arguments once and writes into the caller's record as it
 * goes, so options read before a failure stay set. The OpenImage constructor reports a failure by
 * leaving handle_ null and a message in error_, so callers test ok() before they use the handle.
 * The PluginApi is held by reference and must outlive the image, because the destructor closes
 * through it.
 */
#include "host/image_session.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/image_files.h"

namespace host {

namespace {

// A whole decimal number that fits in 32 bits; the rest of the text starts at *end.
bool ParseInt32(const char* text, const char** end, int32_t* value) {
  // strtoll signals overflow through errno and leaves it alone on success, so an old value would
  // otherwise look like a failure.
  errno = 0;
  char* stop = nullptr;
  const long long parsed = std::strtoll(text, &stop, 10);
  if (stop == text || errno != 0 || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  *value = static_cast<int32_t>(parsed);
  *end = stop;
  return true;
}

bool ParseRect(const char* text, brellin::HostRect* rect) {
  int32_t* fields[] = {&rect->left, &rect->top, &rect->right, &rect->bottom};
  const char* at = text;
  for (int i = 0; i < 4; ++i) {
    if (!ParseInt32(at, &at, fields[i])) return false;
    // Steps over the comma after the first three numbers; in "0,0,64,32" the fourth must then
    // reach the end of the text.
    if (i < 3 && *at++ != ',') return false;
  }
  return *at == '\0';
}

bool ParseSize(const char* text, int32_t* width, int32_t* height) {
  const char* at = text;
  if (!ParseInt32(at, &at, width) || (*at != 'x' && *at != 'X')) return false;
  return ParseInt32(at + 1, &at, height) && *at == '\0';
}

}  // namespace

bool ParseImageOptions(int argc, char** argv, ImageOptions* options, std::string* error) {
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--from-memory") {
      options->fromMemory = true;
    } else if (argument == "--fit") {
      options->fit = true;
    } else if (argument == "--crop") {
      // ++i consumes the value, so the loop does not take it for an argument; hasValue comes first
      // to stop the read past argc.
      if (!hasValue || !ParseRect(argv[++i], &options->crop)) {
        *error = "--crop wants L,T,R,B (four whole numbers)";
        return false;
      }
      options->hasCrop = true;
    } else if (argument == "--size") {
      if (!hasValue || !ParseSize(argv[++i], &options->width, &options->height)) {
        *error = "--size wants WxH (two whole numbers)";
        return false;
      }
      options->hasSize = true;
    } else if (argument.size() > 1 && argument[0] == '-' && argument[1] == '-') {
      *error = "unknown option " + argument;
      return false;
    } else {
      options->positional.push_back(argument);
    }
  }
  return true;
}

OpenImage::OpenImage(const PluginApi& api, const std::string& path, bool fromMemory) : api_(api) {
  std::vector<uint8_t> bytes;
  brellin::OpenRequest request{0, path.c_str(), nullptr, 0};
  if (fromMemory) {
    if (!ReadWholeFile(path, &bytes, &error_)) return;
    request = brellin::OpenRequest{0, nullptr, bytes.data(), static_cast<uint32_t>(bytes.size())};
    if (bytes.empty()) {
      error_ = path + " is empty";
      return;
    }
  }
  void* handle = nullptr;
  const int32_t status = api_.OpenImage(&request, &handle);
  if (status != 0) {
    error_ = "cannot open " + path + ": " + DescribeStatus(api_, status);
    return;
  }
  handle_ = handle;
}

OpenImage::~OpenImage() {
  if (handle_ != nullptr) api_.CloseImage(handle_);
}

}  // namespace host
