#include "desktop/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>

namespace brellin::desktop {

namespace {

void OnPngError(png_structp png, png_const_charp message) {
  auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
  *reason = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

constexpr int kColourTypes[5] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                 PNG_COLOR_TYPE_RGB_ALPHA};

struct LevelSettings {
  int compression;
  int filters;
};

// Sub and Up only below kSmall: the full filter search costs more than it saves on decoded textures.
constexpr LevelSettings kLevels[] = {
    {Z_NO_COMPRESSION, PNG_FILTER_NONE},
    {1, PNG_FILTER_SUB | PNG_FILTER_UP},
    {3, PNG_FILTER_SUB | PNG_FILTER_UP},
    {9, PNG_ALL_FILTERS},
};

}  // namespace

namespace {

// Holds no object with a destructor: the longjmp of a libpng error would skip it.
bool Encode(const PngImage& image, PngLevel level, FILE* out, png_text* text, int textCount, std::string* reason) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, reason, OnPngError, OnPngWarning);
  if (png == nullptr) {
    *reason = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    if (info == nullptr) *reason = "out of memory";
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  const LevelSettings& settings = kLevels[static_cast<size_t>(level)];
  png_set_compression_level(png, settings.compression);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, settings.filters);
  png_set_IHDR(png, info, image.width, image.height, static_cast<int>(image.depth), kColourTypes[image.channels],
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (image.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  if (textCount != 0) png_set_text(png, info, text, textCount);
  png_write_info(png, info);
  // PNG stores 16-bit samples big-endian.
  const uint16_t one = 1;
  if (image.depth == 16 && *reinterpret_cast<const uint8_t*>(&one) == 1) png_set_swap(png);
  for (uint32_t y = 0; y < image.height; ++y) png_write_row(png, image.pixels + y * image.pitch);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WritePng(const PngImage& image, PngLevel level, FILE* out, std::string* reason) {
  if (image.channels < 1 || image.channels > 4 || (image.depth != 8 && image.depth != 16)) {
    *reason = "unsupported PNG layout";
    return false;
  }
  std::vector<png_text> text(image.text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    text[i].compression = PNG_TEXT_COMPRESSION_NONE;
    text[i].key = const_cast<char*>(image.text[i].keyword.c_str());
    text[i].text = const_cast<char*>(image.text[i].text.c_str());
    text[i].text_length = image.text[i].text.size();
  }
  return Encode(image, level, out, text.data(), static_cast<int>(text.size()), reason);
}

}  // namespace brellin::desktop
