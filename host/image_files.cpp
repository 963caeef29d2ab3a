/*
 * Converts the plug-in's DIB blocks into Picture values and saves those as BMP or, where built in,
 * PNG; it also reads whole files into memory. A Picture holds packed blue, green, red rows from
 * the top down, while DIB and BMP rows run from the bottom up and are padded to 4 bytes.
 * PictureFromDib and WriteBmp therefore both reverse the rows and handle the padding. Failures
 * come back as false with a message in error.
 */
#include "host/image_files.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#if defined(BRELLIN_HOST_HAS_PNG)
#include <png.h>
#endif

namespace host {

namespace {

// Builds the value byte by byte, so neither the alignment of the address nor the byte order of the
// machine matters.
uint32_t Get32(const uint8_t* at) {
  return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}
uint32_t Get16(const uint8_t* at) { return uint32_t{at[0]} | uint32_t{at[1]} << 8; }

void Append32(std::vector<uint8_t>* out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out->push_back(static_cast<uint8_t>(value >> shift));
}
void Append16(std::vector<uint8_t>* out, uint32_t value) {
  out->push_back(static_cast<uint8_t>(value));
  out->push_back(static_cast<uint8_t>(value >> 8));
}

// Folds only A to Z in text, so ending must be given in lower case: "A.PNG" ends with ".png".
bool EndsWith(const std::string& text, const char* ending) {
  const size_t length = std::strlen(ending);
  if (text.size() < length) return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[text.size() - length + i];
    if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != ending[i]) return false;
  }
  return true;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A failed open is caught here too, because the stream keeps its failed state through the write.
  if (!file) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

// A 24-bit bottom-up BMP: the 14-byte file header, a BITMAPINFOHEADER, rows padded to 4 bytes.
bool WriteBmp(const std::string& path, const Picture& picture, std::string* error) {
  // A width of 3 has 9 bytes of pixels and takes 12 bytes in the file; the loop below adds the 3
  // zero bytes.
  const uint32_t rowBytes = (static_cast<uint32_t>(picture.width) * 3 + 3) & ~3u;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(picture.height);
  std::vector<uint8_t> out;
  out.reserve(54 + imageBytes);
  out.push_back('B');
  out.push_back('M');
  Append32(&out, 54 + imageBytes);
  Append32(&out, 0);
  Append32(&out, 54);
  Append32(&out, 40);
  Append32(&out, static_cast<uint32_t>(picture.width));
  Append32(&out, static_cast<uint32_t>(picture.height));
  Append16(&out, 1);
  Append16(&out, 24);
  // The last six header fields are compression, image size, two resolutions and two colour counts.
  // Only the image size is set; zero compression means plain pixels.
  for (int field = 0; field < 6; ++field) Append32(&out, field == 1 ? imageBytes : 0);
  const size_t packedRow = static_cast<size_t>(picture.width) * 3;
  // The positive height in the header means bottom-up, so the last picture row is written first.
  for (int32_t y = picture.height - 1; y >= 0; --y) {
    const uint8_t* row = picture.bgr.data() + static_cast<size_t>(y) * packedRow;
    out.insert(out.end(), row, row + packedRow);
    out.resize(out.size() + (rowBytes - packedRow), 0);
  }
  return WriteBytes(path, out, error);
}

#if defined(BRELLIN_HOST_HAS_PNG)
bool WritePng(const std::string& path, const Picture& picture, std::string* error) {
  if (picture.width <= 0 || picture.height <= 0) {
    *error = "an empty picture has no PNG form; write a .bmp instead";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_BGR;
  // The stride counts components rather than bytes, which is the same at 8 bits each. A positive
  // stride means top-down rows, so this path needs no reversal.
  if (png_image_write_to_file(&image, path.c_str(), 0, picture.bgr.data(), picture.width * 3, nullptr) == 0) {
    *error = "cannot write " + path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}
#endif

}  // namespace

bool PictureFromDib(const void* block, Picture* picture, std::string* error) {
  const auto* bytes = static_cast<const uint8_t*>(block);
  const uint32_t headerSize = Get32(bytes);
  const auto width = static_cast<int32_t>(Get32(bytes + 4));
  const auto height = static_cast<int32_t>(Get32(bytes + 8));
  const uint32_t bitCount = Get16(bytes + 14);
  // Accepts only a plain 40-byte header with 24 or 32 bits and no compression. A negative height,
  // which marks a top-down DIB, is refused because the copy below assumes bottom-up rows. The
  // picture is still untouched at this point.
  if (headerSize != 40 || width < 0 || height < 0 || (bitCount != 24 && bitCount != 32) || Get32(bytes + 16) != 0) {
    *error = "the plug-in handed over a DIB block this host does not read";
    return false;
  }
  const size_t pixelBytes = bitCount / 8;
  const size_t rowBytes = (static_cast<size_t>(width) * pixelBytes + 3) & ~size_t{3};
  picture->width = width;
  picture->height = height;
  picture->bgr.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  for (int32_t y = 0; y < height; ++y) {
    // Pixels follow the header directly. With a height of 4, picture row 0 comes from stored row
    // 3, which starts at 40 + 3 * rowBytes.
    const uint8_t* in = bytes + 40 + static_cast<size_t>(height - 1 - y) * rowBytes;
    uint8_t* out = picture->bgr.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    // Copies blue, green and red; in a 32-bit block the fourth byte of each pixel is dropped.
    for (int32_t x = 0; x < width; ++x) std::memcpy(out + 3 * x, in + pixelBytes * static_cast<size_t>(x), 3);
  }
  return true;
}

bool WritePicture(const std::string& path, const Picture& picture, std::string* error) {
  if (EndsWith(path, ".png")) {
#if defined(BRELLIN_HOST_HAS_PNG)
    return WritePng(path, picture, error);
#else
    *error = "this host was built without PNG output; write a .bmp instead";
    return false;
#endif
  }
  // Any name not ending in .png gets BMP content, whatever its extension.
  return WriteBmp(path, picture, error);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot read " + path;
    return false;
  }
  // Replaces whatever the vector held. An empty file is not an error here: it gives an empty
  // vector and true.
  bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace host
