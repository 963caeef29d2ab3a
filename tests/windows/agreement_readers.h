// The two readings of a DDS file the agreement test compares: wine's texture library (d3dx9_39)
// into a real Direct3D 9 system-memory surface, and our loader into a software surface. Both
// give the blue, green and red bytes, rows top-down without padding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brellin::agreement {

struct Reading {
  int32_t infoResult = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t format = 0;  // the Direct3D 9 format the information call reports
  int32_t loadResult = 0;
  bool loaded = false;
  std::vector<uint8_t> bgr;
};

// Empty when the Direct3D device is there; otherwise why it is not. The device is made once, on
// first use, for the whole program.
std::string TextureLibraryUnavailable();

// Info, then (unless skipLoad) a load into a width x height X8R8G8B8 surface.
Reading ReadWithTextureLibrary(const std::vector<uint8_t>& data, uint32_t width, uint32_t height, bool skipLoad);

// Info, then a load into a width x height X8R8G8B8 software surface.
Reading ReadWithOurLoader(const std::vector<uint8_t>& data, uint32_t width, uint32_t height);

}  // namespace brellin::agreement
