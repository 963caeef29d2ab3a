/*
 * Converts the text with a single iconv call into a buffer of three bytes per input byte, and
 * touches *utf8 only on success.
 */
#include <iconv.h>

#include "bench/terminal_text.h"

namespace bench {

bool Cp936ToUtf8(const std::string& text, std::string* utf8) {
  iconv_t converter = iconv_open("UTF-8", "CP936");
  if (converter == reinterpret_cast<iconv_t>(-1)) return false;
  std::string out(text.size() * 3 + 1, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* at = &out[0];
  size_t outLeft = out.size();
  const bool converted = iconv(converter, &in, &inLeft, &at, &outLeft) != size_t(-1);
  iconv_close(converter);
  if (!converted) return false;
  // outLeft counts the unused tail, so this keeps just the bytes written.
  out.resize(out.size() - outLeft);
  *utf8 = out;
  return true;
}

}  // namespace bench
