// The plug-in's messages are code page 936 bytes; the terminal wants UTF-8.
#pragma once

#include <string>

namespace bench {

// The text in UTF-8; false when it is not code page 936 or the system has no such conversion.
bool Cp936ToUtf8(const std::string& text, std::string* utf8);

}  // namespace bench
