/*
 * Hands out surfaces held in ordinary process memory behind the Direct3D-shaped interfaces, with
 * no graphics hardware involved. Control runs from SoftwarePlatform::CreateDirect3D through
 * SoftwareDirect3D and SoftwareDevice to CreateSoftwareSurface, which checks the size and
 * allocates the pixels. The objects keep no links to one another, so a surface outlives the device
 * that made it. They count no references: one Release deletes the object.
 */
#include "graphics/software_backend.h"

#include <cstdlib>
#include <new>

#include "graphics/huge_pages.h"
#include "graphics/limits.h"
#include "graphics/rect.h"

namespace brellin::graphics {

namespace {

class SoftwareSurface final : public Surface {
 public:
  // Takes over pixels, which must come from malloc because Release hands them to free.
  SoftwareSurface(uint32_t width, uint32_t height, int32_t format, int32_t pitch, uint8_t* pixels)
      : width_(width), height_(height), format_(format), pitch_(pitch), pixels_(pixels) {}

  SurfaceDescription Describe() const override { return {format_, width_, height_}; }

  HResult LockRect(LockedRect* locked, const Rect* rect, uint32_t) override {
    // One lock at a time: a second call is refused until UnlockRect. A refused call changes
    // neither locked_ nor the output, and the flags are ignored.
    if (locked == nullptr || locked_) return kInvalidCall;
    const Rect whole{0, 0, static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
    const Rect& r = rect != nullptr ? *rect : whole;
    if (!RectLiesWithin(r, width_, height_)) return kInvalidCall;
    locked->pitch = pitch_;
    // With 3-byte pixels and a pitch of 16, a rectangle at left 2, top 3 starts at byte 3 * 16 + 2
    // * 3 = 54.
    locked->bits = pixels_ + static_cast<size_t>(r.top) * static_cast<size_t>(pitch_) +
                   static_cast<size_t>(r.left) * static_cast<size_t>(BytesPerPixel(format_));
    locked_ = true;
    return kOk;
  }

  HResult UnlockRect() override {
    if (!locked_) return kInvalidCall;
    locked_ = false;
    return kOk;
  }

  // Pointers obtained from LockRect die with the pixels here, whether or not the surface was
  // unlocked.
  void Release() override {
    std::free(pixels_);
    delete this;
  }

 private:
  uint32_t width_;
  uint32_t height_;
  int32_t format_;
  int32_t pitch_;
  uint8_t* pixels_;
  bool locked_ = false;
};

class SoftwareDevice final : public Device {
 public:
  HResult CreateOffscreenPlainSurface(uint32_t width, uint32_t height, int32_t format, uint32_t pool,
                                      Surface** surface) override {
    if (surface == nullptr || pool != kPoolSystemMemory) return kInvalidCall;
    *surface = CreateSoftwareSurface(width, height, format);
    return *surface != nullptr ? kOk : kOutOfMemory;
  }

  void Release() override { delete this; }
};

class SoftwareDirect3D final : public Direct3D {
 public:
  HResult GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) override {
    if (adapter != kAdapterDefault || mode == nullptr) return kInvalidCall;
    *mode = DisplayMode{1024, 768, 60, SoftwarePlatform::kDisplayFormat};
    return kOk;
  }

  HResult CreateDevice(uint32_t adapter, uint32_t, WindowHandle, uint32_t, PresentParameters* parameters,
                       Device** device) override {
    if (adapter != kAdapterDefault || parameters == nullptr || device == nullptr) return kInvalidCall;
    *device = new (std::nothrow) SoftwareDevice;
    return *device != nullptr ? kOk : kOutOfMemory;
  }

  void Release() override { delete this; }
};

}  // namespace

Surface* CreateSoftwareSurface(uint32_t width, uint32_t height, int32_t format) {
  const int bytesPerPixel = BytesPerPixel(format);
  if (bytesPerPixel == 0 || width == 0 || height == 0 || width > kMaxImageSide || height > kMaxImageSide) {
    return nullptr;
  }
  // Rounds the row up to a multiple of 4: 5 pixels of 3 bytes take 15 bytes and get a pitch of 16.
  // The sum is 64-bit so that the limit check below sees the true size even in a 32-bit process.
  const uint64_t pitch = (uint64_t{width} * static_cast<uint64_t>(bytesPerPixel) + 3) & ~uint64_t{3};
  const uint64_t bytes = pitch * height;
  if (bytes > kMaxSurfaceBytes) return nullptr;
  // Not zero-filled: the loader writes every pixel. Huge pages spare the first writes a fault
  // per 4 KiB.
  auto* pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bytes)));
  if (pixels == nullptr) return nullptr;
  AdviseHugePages(pixels, static_cast<size_t>(bytes));
  Surface* surface = new (std::nothrow) SoftwareSurface(width, height, format, static_cast<int32_t>(pitch), pixels);
  // No surface exists to own the pixels in this case, so they are freed here.
  if (surface == nullptr) std::free(pixels);
  return surface;
}

Direct3D* SoftwarePlatform::CreateDirect3D(uint32_t sdkVersion) {
  if (sdkVersion != kSdkVersion) return nullptr;
  return new (std::nothrow) SoftwareDirect3D;
}

}  // namespace brellin::graphics
