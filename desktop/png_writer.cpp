/*
 * Encodes an 8-bit RGBA picture row by row through libpng, dropping the alpha bytes on request.
 * libpng reports errors through OnPngError, which stores the message and jumps back to the setjmp
 * in WritePng, where the structs are freed and false is returned.
 */
#include "desktop/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <vector>

namespace brellin::desktop {

namespace {

void OnPngError(png_structp png, png_const_charp message) {
  // This is the reason pointer that WritePng gave to png_create_write_struct.
  auto* reason = static_cast<std::string*>(png_get_error_ptr(png));
  *reason = message;
  png_longjmp(png, 1);
}

// An empty handler, since libpng's default one prints warnings to the error stream.
void OnPngWarning(png_structp, png_const_charp) {}

}  // namespace

bool WritePng(const Picture& picture, const PngOptions& options, FILE* out, std::string* reason) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, reason, OnPngError, OnPngWarning);
  if (png == nullptr) {
    *reason = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Built before setjmp: nothing the longjmp skips may own memory.
  std::vector<uint8_t> rgbRow(options.keepAlpha ? 0 : size_t{picture.width} * 3);
  // The null test comes first, so setjmp runs just when info exists. setjmp returns 0 at first and
  // nonzero after a libpng error, which enters this branch a second time.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    if (info == nullptr) *reason = "out of memory";
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  if (options.stored) {
    png_set_compression_level(png, Z_NO_COMPRESSION);
    // Filters exist to help deflate, so without compression they would be wasted work.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  } else {
    png_set_compression_level(png, 3);
    // Sub and Up only: the full filter search costs more than it saves on decoded textures.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB | PNG_FILTER_UP);
  }
  png_set_IHDR(png, info, picture.width, picture.height, 8,
               options.keepAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows are packed at 4 bytes per pixel: at width 5 the pitch is 20, and row 2 starts at byte 40.
  const size_t pitch = size_t{picture.width} * 4;
  for (uint32_t y = 0; y < picture.height; ++y) {
    const uint8_t* row = picture.rgba.data() + y * pitch;
    if (options.keepAlpha) {
      png_write_row(png, row);
    } else {
      for (uint32_t x = 0; x < picture.width; ++x) {
        // Pixel 2 is read from bytes 8 to 10 and written to bytes 6 to 8; byte 11, its alpha, is
        // skipped.
        rgbRow[x * 3 + 0] = row[x * 4 + 0];
        rgbRow[x * 3 + 1] = row[x * 4 + 1];
        rgbRow[x * 3 + 2] = row[x * 4 + 2];
      }
      png_write_row(png, rgbRow.data());
    }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace brellin::desktop
