#include "dds/status.h"

#include <cstdio>

#include "dds/impl/dxgi_names.h"

namespace brellin::dds {

namespace {

struct StatusText {
  Outcome code;
  const char* name;
  const char* numbers;  // how needed and present read, or null when they are not used
};

constexpr StatusText kTexts[] = {
    {Outcome::kOk, "ok", nullptr},
    {Outcome::kBadArgument, "bad argument", nullptr},
    {Outcome::kBadMagic, "not a DDS file (no \"DDS \" magic)", nullptr},
    {Outcome::kHeaderTooShort, "header too short", "%s bytes needed, %s present"},
    {Outcome::kUnsupportedFormat, "unsupported format", nullptr},
    {Outcome::kInconsistentMasks, "inconsistent bit masks", nullptr},
    {Outcome::kZeroSize, "width or height of 0", nullptr},
    {Outcome::kOverLimits, "size over the limits", "%s at most, %s asked"},
    {Outcome::kDataTooShort, "data too short", "%s bytes needed, %s present"},
    {Outcome::kNoSuchSubresource, "no such subresource", "index %s asked, %s present"},
    {Outcome::kSinkMismatch, "pixel sink does not fit the image", nullptr},
};

const StatusText& TextOf(Outcome code) {
  for (const StatusText& text : kTexts) {
    if (text.code == code) return text;
  }
  return kTexts[1];
}

// 65664 as "65,664".
void GroupDigits(uint64_t value, char* out) {
  char digits[24];
  const int count = std::snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(value));
  int written = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0) out[written++] = ',';
    out[written++] = digits[i];
  }
  out[written] = '\0';
}

// A FourCC's four characters where they print, else its number.
void DescribeFourCc(uint32_t fourCc, char* out, size_t size) {
  char chars[5];
  bool printable = true;
  for (int i = 0; i < 4; ++i) {
    chars[i] = static_cast<char>(fourCc >> (8 * i));
    printable = printable && chars[i] >= 0x20 && chars[i] < 0x7F;
  }
  chars[4] = '\0';
  if (printable) {
    std::snprintf(out, size, "FourCC \"%s\"", chars);
  } else {
    std::snprintf(out, size, "FourCC %u", fourCc);
  }
}

// "DXGI_FORMAT_NV12 (103)", or the number alone when no DXGI format has it.
void DescribeDxgi(uint32_t code, char* out, size_t size) {
  const char* name = DxgiFormatName(code);
  if (name != nullptr) {
    std::snprintf(out, size, "DXGI_FORMAT_%s (%u)", name, code);
  } else {
    std::snprintf(out, size, "DXGI format %u", code);
  }
}

void DescribeFormat(const Status& status, char* out, size_t size) {
  switch (status.origin) {
    case FormatOrigin::kFourCc:
      return DescribeFourCc(status.format, out, size);
    case FormatOrigin::kDxgi:
      return DescribeDxgi(status.format, out, size);
    case FormatOrigin::kBitMasks:
      std::snprintf(out, size, "%u-bit pixels of these masks", status.format);
      return;
    case FormatOrigin::kFlags:
      std::snprintf(out, size, "pixel-format flags 0x%X", status.format);
      return;
    case FormatOrigin::kNone:
      break;
  }
  out[0] = '\0';
}

}  // namespace

const char* StatusName(Outcome code) { return TextOf(code).name; }

size_t DescribeStatus(const Status& status, char* text, size_t size) {
  const StatusText& entry = TextOf(status.code);
  char detail[96] = "";
  if (entry.numbers != nullptr) {
    char needed[32], present[32];
    GroupDigits(status.needed, needed);
    GroupDigits(status.present, present);
    std::snprintf(detail, sizeof detail, entry.numbers, needed, present);
  } else if (status.code == Outcome::kUnsupportedFormat) {
    DescribeFormat(status, detail, sizeof detail);
  }
  char empty[1];
  const int length = detail[0] != '\0'
                         ? std::snprintf(size > 0 ? text : empty, size > 0 ? size : 1, "%s: %s", entry.name, detail)
                         : std::snprintf(size > 0 ? text : empty, size > 0 ? size : 1, "%s", entry.name);
  return length < 0 ? 0 : static_cast<size_t>(length);
}

}  // namespace brellin::dds
