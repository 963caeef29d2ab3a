// The codec's answer to every call: a code naming what was wrong, with the numbers that show it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brellin::dds {

enum class Outcome : uint8_t {
  kOk,
  kBadArgument,        // a null pointer or a size of 0 where bytes are needed
  kBadMagic,           // the first four bytes are not "DDS "
  kHeaderTooShort,     // fewer bytes than the header (and its DX10 extension): needed, present
  kUnsupportedFormat,  // a pixel format the codec does not read: which
  kInconsistentMasks,  // bit masks that overlap, are not one run of bits or leave the pixel
  kZeroSize,           // a width or height of 0
  kOverLimits,         // larger than the codec takes: needed (pixels a side, or bytes), present
  kDataTooShort,       // the bytes of the image end early: needed, present
  kNoSuchSubresource,  // a mip level, face, item or slice the file does not have: needed, present (the count)
  kSinkMismatch,       // the pixel sink's size or layout does not fit the image
};

// What an unsupported format was named by.
enum class FormatOrigin : uint8_t { kNone, kFourCc, kDxgi, kBitMasks, kFlags };

struct [[nodiscard]] Status {
  Outcome code = Outcome::kOk;
  uint64_t needed = 0;
  uint64_t present = 0;
  FormatOrigin origin = FormatOrigin::kNone;
  uint32_t format = 0;  // the FourCC, DXGI code, bit count or pixel-format flags of kUnsupportedFormat

  bool ok() const { return code == Outcome::kOk; }
};

inline constexpr Status kOk{};

inline bool IsOk(const Status& status) { return status.ok(); }

inline Status Fail(Outcome code, uint64_t needed = 0, uint64_t present = 0) {
  Status status;
  status.code = code;
  status.needed = needed;
  status.present = present;
  return status;
}

inline Status UnsupportedFormat(FormatOrigin origin, uint32_t format) {
  Status status;
  status.code = Outcome::kUnsupportedFormat;
  status.origin = origin;
  status.format = format;
  return status;
}

// The code in plain English: "data too short".
const char* StatusName(Outcome code);

// The whole reason, for a person: "data too short: 65,664 bytes needed, 65,000 present". Writes at
// most size bytes, NUL-terminated, and returns the length the whole text needs.
size_t DescribeStatus(const Status& status, char* text, size_t size);

}  // namespace brellin::dds
