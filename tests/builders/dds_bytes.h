// Building DDS files byte by byte, for the codec's tests and the graphics layer's: no platform
// here, so both suites use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <cstring>
#include <vector>

namespace dds_test {

using Bytes = std::vector<uint8_t>;

// A needed or present number a test row does not know.
constexpr uint64_t kAnyNumber = UINT64_MAX;

// File offsets of the header fields (the magic takes bytes 0..3).
constexpr size_t kSizeAt = 4;
constexpr size_t kFlagsAt = 8;
constexpr size_t kHeightAt = 12;
constexpr size_t kWidthAt = 16;
constexpr size_t kPitchAt = 20;
constexpr size_t kDepthAt = 24;
constexpr size_t kMipCountAt = 28;
constexpr size_t kPixelSizeAt = 76;
constexpr size_t kPixelFlagsAt = 80;
constexpr size_t kFourCcAt = 84;
constexpr size_t kBitCountAt = 88;
constexpr size_t kRedMaskAt = 92;
constexpr size_t kGreenMaskAt = 96;
constexpr size_t kBlueMaskAt = 100;
constexpr size_t kAlphaMaskAt = 104;
constexpr size_t kCapsAt = 108;
constexpr size_t kCaps2At = 112;
constexpr size_t kDxgiFormatAt = 128;
constexpr size_t kDimensionAt = 132;
constexpr size_t kMiscFlagAt = 136;
constexpr size_t kArraySizeAt = 140;
constexpr size_t kLegacyHeaderBytes = 128;
constexpr size_t kDx10HeaderBytes = 148;

constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfAlphaOnly = 0x2;
constexpr uint32_t kPfFourCc = 0x4;
constexpr uint32_t kPfPalette8 = 0x20;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kPfYuv = 0x200;
constexpr uint32_t kPfLuminance = 0x20000;
constexpr uint32_t kPfBumpDuDv = 0x80000;

constexpr uint32_t FourCc(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) | uint32_t(uint8_t(name[1])) << 8 | uint32_t(uint8_t(name[2])) << 16 |
         uint32_t(uint8_t(name[3])) << 24;
}

inline void Put32(Bytes& bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes.at(at + i) = uint8_t(value >> (8 * i));
}

inline void Append16(Bytes& bytes, uint32_t value) {
  bytes.push_back(uint8_t(value));
  bytes.push_back(uint8_t(value >> 8));
}

inline void Append32(Bytes& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

inline void AppendFloat(Bytes& bytes, float value) {
  uint32_t bits;
  static_assert(sizeof bits == sizeof value, "32-bit float");
  std::memcpy(&bits, &value, sizeof bits);
  Append32(bytes, bits);
}

// Pixel data from values: 16-bit or 32-bit little-endian words, or 32-bit floats.
inline Bytes Values16(std::initializer_list<uint32_t> values) {
  Bytes b;
  for (uint32_t v : values) Append16(b, v);
  return b;
}

inline Bytes Values32(std::initializer_list<uint32_t> values) {
  Bytes b;
  for (uint32_t v : values) Append32(b, v);
  return b;
}

inline Bytes Floats(std::initializer_list<float> values) {
  Bytes b;
  for (float v : values) AppendFloat(b, v);
  return b;
}

// The pixel-format fields of a legacy header.
struct PixelFormatFields {
  uint32_t flags;
  uint32_t fourCc;
  uint32_t bitCount;
  uint32_t red, green, blue, alpha;
};

inline PixelFormatFields FourCcFormat(uint32_t fourCc) { return {kPfFourCc, fourCc, 0, 0, 0, 0, 0}; }

inline PixelFormatFields MaskFormat(uint32_t flags, uint32_t bitCount, uint32_t red, uint32_t green, uint32_t blue,
                                    uint32_t alpha) {
  return {flags, 0, bitCount, red, green, blue, alpha};
}

// Writes the pixel format's fields (all but its size) into a legacy header.
inline void PutPixelFormat(Bytes& bytes, const PixelFormatFields& pf) {
  Put32(bytes, kPixelFlagsAt, pf.flags);
  Put32(bytes, kFourCcAt, pf.fourCc);
  Put32(bytes, kBitCountAt, pf.bitCount);
  Put32(bytes, kRedMaskAt, pf.red);
  Put32(bytes, kGreenMaskAt, pf.green);
  Put32(bytes, kBlueMaskAt, pf.blue);
  Put32(bytes, kAlphaMaskAt, pf.alpha);
}

// A well-formed 128-byte header of a width x height texture, as careful writers make it.
inline Bytes LegacyHeader(uint32_t width, uint32_t height, const PixelFormatFields& pf) {
  Bytes bytes(kLegacyHeaderBytes, 0);
  Put32(bytes, 0, FourCc("DDS "));
  Put32(bytes, kSizeAt, 124);
  Put32(bytes, kFlagsAt, 0x1007);  // caps, height, width, pixel format
  Put32(bytes, kHeightAt, height);
  Put32(bytes, kWidthAt, width);
  Put32(bytes, kPixelSizeAt, 32);
  PutPixelFormat(bytes, pf);
  Put32(bytes, kCapsAt, 0x1000);  // texture
  return bytes;
}

// A 148-byte header with the DX10 extension of a 2D texture of one item.
inline Bytes Dx10Header(uint32_t width, uint32_t height, uint32_t dxgiFormat) {
  Bytes bytes = LegacyHeader(width, height, FourCcFormat(FourCc("DX10")));
  bytes.resize(kDx10HeaderBytes, 0);
  Put32(bytes, kDxgiFormatAt, dxgiFormat);
  Put32(bytes, kDimensionAt, 3);
  Put32(bytes, kArraySizeAt, 1);
  return bytes;
}

inline Bytes Concat(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// 256 palette entries (red, green, blue, flags): entry 0 is 10, 20, 30 and entry 200 is 255, 128, 1.
inline Bytes TestPalette() {
  Bytes p(1024, 0);
  p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 0xFF;
  p[800] = 255, p[801] = 128, p[802] = 1, p[803] = 0x00;
  return p;
}

}  // namespace dds_test
