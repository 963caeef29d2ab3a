// Building DDS files byte by byte for the loader's tests, and reading back what the loader wrote
// into a software surface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/dds_surface.h"
#include "graphics/platform.h"
#include "graphics/software_backend.h"

namespace dds_test {

using Bytes = std::vector<uint8_t>;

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

// A software surface released at the end of the scope.
class TestSurface {
 public:
  TestSurface(uint32_t width, uint32_t height, int32_t format)
      : surface_(brellin::graphics::CreateSoftwareSurface(width, height, format)), format_(format) {}
  ~TestSurface() {
    if (surface_ != nullptr) surface_->Release();
  }
  TestSurface(const TestSurface&) = delete;
  TestSurface& operator=(const TestSurface&) = delete;

  brellin::graphics::Surface* get() const { return surface_; }

  // Blue, green, red of every pixel, row by row.
  Bytes Bgr() const {
    const brellin::graphics::SurfaceDescription d = surface_->Describe();
    brellin::graphics::LockedRect locked{};
    Bytes bgr;
    if (surface_->LockRect(&locked, nullptr, 0) != brellin::graphics::kOk) return bgr;
    const int bytesPerPixel = brellin::graphics::BytesPerPixel(format_);
    for (uint32_t y = 0; y < d.height; ++y) {
      const uint8_t* row = locked.bits + static_cast<ptrdiff_t>(y) * locked.pitch;
      for (uint32_t x = 0; x < d.width; ++x) bgr.insert(bgr.end(), row + x * bytesPerPixel, row + x * bytesPerPixel + 3);
    }
    surface_->UnlockRect();
    return bgr;
  }

  // Byte 3 of every pixel of a 4-byte surface.
  Bytes FourthBytes() const {
    const brellin::graphics::SurfaceDescription d = surface_->Describe();
    brellin::graphics::LockedRect locked{};
    Bytes out;
    if (surface_->LockRect(&locked, nullptr, 0) != brellin::graphics::kOk) return out;
    for (uint32_t y = 0; y < d.height; ++y) {
      for (uint32_t x = 0; x < d.width; ++x) out.push_back(locked.bits[static_cast<ptrdiff_t>(y) * locked.pitch + x * 4 + 3]);
    }
    surface_->UnlockRect();
    return out;
  }

  // Every byte of the surface's rows, padding included.
  void Fill(uint8_t value) {
    const brellin::graphics::SurfaceDescription d = surface_->Describe();
    brellin::graphics::LockedRect locked{};
    if (surface_->LockRect(&locked, nullptr, 0) != brellin::graphics::kOk) return;
    for (uint32_t y = 0; y < d.height; ++y) {
      for (int32_t x = 0; x < locked.pitch; ++x) locked.bits[static_cast<ptrdiff_t>(y) * locked.pitch + x] = value;
    }
    surface_->UnlockRect();
  }

 private:
  brellin::graphics::Surface* surface_;
  int32_t format_;
};

// Forwards to a software surface, counting the locks, and can claim another format than it has.
class WatchedSurface final : public brellin::graphics::Surface {
 public:
  explicit WatchedSurface(brellin::graphics::Surface* inner, int32_t claimedFormat = 0)
      : inner_(inner), claimedFormat_(claimedFormat) {}
  brellin::graphics::SurfaceDescription Describe() const override {
    brellin::graphics::SurfaceDescription d = inner_->Describe();
    if (claimedFormat_ != 0) d.format = claimedFormat_;
    return d;
  }
  brellin::graphics::HResult LockRect(brellin::graphics::LockedRect* locked, const brellin::graphics::Rect* rect,
                                      uint32_t flags) override {
    ++locks;
    return inner_->LockRect(locked, rect, flags);
  }
  brellin::graphics::HResult UnlockRect() override { return inner_->UnlockRect(); }
  void Release() override {}

  int locks = 0;

 private:
  brellin::graphics::Surface* inner_;
  int32_t claimedFormat_;
};

// The surface formats the loader writes.
constexpr int32_t kTargetFormats[] = {20, 21, 22};

// Loads file into a new surface of the image's size and format; the BGR bytes, or empty on error.
inline brellin::graphics::HResult LoadBgr(const Bytes& file, int32_t format, Bytes* bgr) {
  brellin::graphics::ImageFileInfo info{};
  brellin::graphics::HResult result = brellin::graphics::ReadDdsImageInfo(file.data(), file.size(), &info);
  if (result != brellin::graphics::kOk) return result;
  TestSurface surface(info.width, info.height, format);
  if (surface.get() == nullptr) return brellin::graphics::kOutOfMemory;
  result = brellin::graphics::LoadDdsIntoSurface(surface.get(), file.data(), file.size());
  if (result == brellin::graphics::kOk) *bgr = surface.Bgr();
  return result;
}

}  // namespace dds_test
