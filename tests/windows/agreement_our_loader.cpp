/*
 * Reads one DDS file from memory with our loader and gives back a Reading. The information call
 * and the load are separate steps: a failed information call is recorded and the load is still
 * tried. The pixels are copied out under a read-only lock, and the surface is released once it has
 * been made, whatever the load answered.
 */
#include "graphics/dds_surface.h"
#include "graphics/software_backend.h"
#include "tests/windows/agreement_readers.h"

namespace brellin::agreement {

Reading ReadWithOurLoader(const std::vector<uint8_t>& data, uint32_t width, uint32_t height) {
  Reading reading;
  graphics::ImageFileInfo info{};
  reading.infoResult = graphics::ReadDdsImageInfo(data.data(), data.size(), &info);
  if (graphics::Succeeded(reading.infoResult)) {
    reading.width = info.width;
    reading.height = info.height;
    reading.format = info.format;
  }
  graphics::Surface* surface = graphics::CreateSoftwareSurface(width, height, graphics::kFormatX8R8G8B8);
  if (surface == nullptr) {
    reading.loadResult = graphics::kOutOfMemory;
    return reading;
  }
  reading.loadResult = graphics::LoadDdsIntoSurface(surface, data.data(), data.size());
  graphics::LockedRect locked{};
  if (graphics::Succeeded(reading.loadResult) &&
      graphics::Succeeded(surface->LockRect(&locked, nullptr, graphics::kLockReadOnly))) {
    reading.bgr.reserve(size_t{width} * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
      const uint8_t* row = locked.bits + static_cast<size_t>(y) * static_cast<size_t>(locked.pitch);
      // A pixel is stored as blue, green, red and an unused byte, so x = 2 copies bytes 8 to 10
      // and skips byte 11.
      for (uint32_t x = 0; x < width; ++x) reading.bgr.insert(reading.bgr.end(), row + x * 4, row + x * 4 + 3);
    }
    surface->UnlockRect();
    reading.loaded = true;
  }
  surface->Release();
  return reading;
}

}  // namespace brellin::agreement
