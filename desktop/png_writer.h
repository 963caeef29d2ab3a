// PNG encoding of a picture the caller describes (grey, grey + alpha, RGB or RGBA, 8 or 16 bits)
// into a stream: rows filtered and deflated in groups on the band runner (desktop/png_deflate).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace brellin::desktop {
// How hard deflate works: kStored writes stored blocks (thumbnails, read once); kFast, kDefault
// and kSmall trade time for size (`brellin convert --level fast|default|small`).
enum class PngLevel : uint8_t { kStored, kFast, kDefault, kSmall };
struct PngText {  // one tEXt record
  std::string keyword;  // 1 to 79 Latin-1 characters
  std::string text;
};
struct PngImage {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t channels = 4;            // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
  uint32_t depth = 8;               // bits a sample: 8 or 16
  const uint8_t* pixels = nullptr;  // the top row; 16-bit samples are uint16_t in the machine's order
  size_t pitch = 0;                 // bytes from one row's start to the next
  bool srgb = false;                // writes an sRGB chunk (perceptual intent)
  std::vector<PngText> text;
};
// False with the reason when the encoder or the stream fails.
bool WritePng(const PngImage& image, PngLevel level, FILE* out, std::string* reason);
}  // namespace brellin::desktop
