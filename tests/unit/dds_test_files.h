// Reading back what the loader wrote into a software surface, for the tests that are about
// surfaces; the files themselves come from tests/builders/dds_bytes.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/dds_surface.h"
#include "graphics/platform.h"
#include "graphics/software_backend.h"
#include "tests/builders/dds_bytes.h"

namespace dds_test {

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
      for (uint32_t x = 0; x < d.width; ++x)
        bgr.insert(bgr.end(), row + x * bytesPerPixel, row + x * bytesPerPixel + 3);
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
      for (uint32_t x = 0; x < d.width; ++x)
        out.push_back(locked.bits[static_cast<ptrdiff_t>(y) * locked.pitch + x * 4 + 3]);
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
