#include "desktop/picture_png.h"

namespace brellin::desktop {

PngImage PictureImage(const thumbnail::Picture& picture, bool keepAlpha, std::vector<uint8_t>* storage) {
  PngImage image;
  image.width = picture.width;
  image.height = picture.height;
  image.channels = keepAlpha ? 4 : 3;
  image.pitch = size_t{picture.width} * image.channels;
  if (keepAlpha) {
    image.pixels = picture.rgba.data();
    return image;
  }
  const size_t pixels = size_t{picture.width} * picture.height;
  storage->resize(pixels * 3);
  const uint8_t* from = picture.rgba.data();
  uint8_t* to = storage->data();
  for (size_t i = 0; i < pixels; ++i, from += 4, to += 3) to[0] = from[0], to[1] = from[1], to[2] = from[2];
  image.pixels = storage->data();
  return image;
}

}  // namespace brellin::desktop
