// Pictures the host writes: the plug-in's DIB blocks and scaled lines, saved as BMP or PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// 24-bit pixels (blue, green, red), top row first, rows packed without padding.
struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> bgr;
};

// The pixels of a DIB block as the plug-in hands it over: a BITMAPINFOHEADER, then bottom-up
// rows padded to 4 bytes, 24 or 32 bits a pixel. False with a message for any other header.
bool PictureFromDib(const void* block, Picture* picture, std::string* error);

// PNG when the name ends in .png and the host was built with libpng; BMP otherwise.
bool WritePicture(const std::string& path, const Picture& picture, std::string* error);

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

}  // namespace host
