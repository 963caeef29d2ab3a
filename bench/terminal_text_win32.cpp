/*
 * Converts code page 936 to UTF-16 and that to UTF-8, calling each conversion twice: once to
 * measure, once to write. Empty input succeeds early, because a measured length of 0 otherwise
 * means failure.
 */
#include <windows.h>

#include "bench/terminal_text.h"

namespace bench {

// Through UTF-16, as Windows converts between code pages.
bool Cp936ToUtf8(const std::string& text, std::string* utf8) {
  utf8->clear();
  if (text.empty()) return true;
  const int wideLength = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
  if (wideLength <= 0) return false;
  std::wstring wide(size_t(wideLength), L'\0');
  // The measuring call has already rejected invalid bytes.
  MultiByteToWideChar(936, 0, text.data(), int(text.size()), &wide[0], wideLength);
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return false;
  utf8->resize(size_t(length));
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, &(*utf8)[0], length, nullptr, nullptr);
  return true;
}

}  // namespace bench
