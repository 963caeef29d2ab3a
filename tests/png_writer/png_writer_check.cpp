// The PNG writer on synthetic images of every kind it takes (grey, grey + alpha, RGB, RGBA; 8 and
// 16 bits; every level), each read back by libpng and compared with its input sample by sample.
// Writes NAME.png and NAME.raw (the samples, 16-bit ones big-endian) into the folder it is given,
// for test_png_writer.py to read back with Pillow; exits 1 on any difference.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "desktop/png_writer.h"

using brellin::desktop::PngImage;
using brellin::desktop::PngLevel;

namespace {

// Rows of kinds that favour each filter: noise (None), runs across (Sub), a row repeated (Up),
// smooth slopes (Average, Paeth); tall enough for several row groups.
std::vector<uint16_t> Samples(uint32_t width, uint32_t height, uint32_t channels, uint32_t depth) {
  std::mt19937 random(width * 131 + channels * 7 + depth);
  const uint32_t top = depth == 8 ? 255 : 65535;
  std::vector<uint16_t> samples(size_t{width} * height * channels);
  for (uint32_t y = 0; y < height; ++y) {
    const uint32_t kind = (y / 7) % 5;
    for (uint32_t x = 0; x < width; ++x) {
      for (uint32_t c = 0; c < channels; ++c) {
        uint32_t v = 0;
        switch (kind) {
          case 0: v = random() % (top + 1); break;
          case 1: v = (x / 3 + c * 40) * (top / 255); break;
          case 2: v = ((y / 35) * 17 + x * 5 + c * 3) % 256 * (top / 255); break;
          case 3: v = (x * 2 + y * 3 + c * 50) % 256 * (top / 255); break;
          default: v = ((x * x / 64 + y * 2) + c * 30 + random() % 3) % 256 * (top / 255); break;
        }
        samples[(size_t{y} * width + x) * channels + c] = static_cast<uint16_t>(v > top ? top : v);
      }
    }
  }
  return samples;
}

bool ReadBackEquals(const std::string& path, const std::vector<uint16_t>& samples, uint32_t width, uint32_t height,
                    uint32_t channels, uint32_t depth) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  bool same = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    same = png_get_image_width(png, info) == width && png_get_image_height(png, info) == height &&
           png_get_channels(png, info) == channels && png_get_bit_depth(png, info) == depth;
    std::vector<uint8_t> row(png_get_rowbytes(png, info));
    for (uint32_t y = 0; same && y < height; ++y) {
      png_read_row(png, row.data(), nullptr);
      for (uint32_t i = 0; same && i < width * channels; ++i) {
        const uint32_t v = depth == 8 ? row[i] : uint32_t{row[2 * i]} << 8 | row[2 * i + 1];
        same = v == samples[size_t{y} * width * channels + i];
      }
    }
    if (same) png_read_end(png, nullptr);
  } else {
    same = false;  // libpng refused the file
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: png_writer_check FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  const char* const levelNames[] = {"stored", "fast", "default", "small"};
  int failures = 0;
  // What it refuses, with a reason and nothing written: no size, a depth PNG has but the writer
  // does not take, a pitch shorter than a row, a keyword out of range.
  {
    const uint8_t pixel[8] = {};
    const PngImage good{1, 1, 4, 8, pixel, 4, false, {}};
    PngImage refused[4] = {good, good, good, good};
    refused[0].width = 0;
    refused[1].depth = 4;
    refused[2].pitch = 3;
    refused[3].text = {{std::string(80, 'k'), "text"}};
    for (const PngImage& image : refused) {
      std::string reason;
      FILE* sink = std::tmpfile();
      const bool written = brellin::desktop::WritePng(image, PngLevel::kFast, sink, &reason);
      const bool empty = std::ftell(sink) == 0;
      std::fclose(sink);
      if (written || reason.empty() || !empty) ++failures, std::fprintf(stderr, "a bad image was not refused\n");
    }
  }
  for (uint32_t depth : {8u, 16u}) {
    for (uint32_t channels = 1; channels <= 4; ++channels) {
      for (int level = 0; level < 4; ++level) {
        // Wide enough in RGBA 16 for a row group of few rows, tall enough for several groups.
        const uint32_t width = 1200 + channels, height = 640;
        const std::vector<uint16_t> samples = Samples(width, height, channels, depth);
        const size_t pitch = size_t{width} * channels * depth / 8 + 5;  // rows padded apart
        std::vector<uint8_t> pixels(pitch * height, 0xEE);
        std::vector<uint8_t> raw;
        for (uint32_t y = 0; y < height; ++y) {
          for (uint32_t i = 0; i < width * channels; ++i) {
            const uint16_t v = samples[size_t{y} * width * channels + i];
            if (depth == 8) {
              pixels[y * pitch + i] = static_cast<uint8_t>(v);
              raw.push_back(static_cast<uint8_t>(v));
            } else {
              std::memcpy(&pixels[y * pitch + 2 * i], &v, 2);
              raw.push_back(static_cast<uint8_t>(v >> 8));
              raw.push_back(static_cast<uint8_t>(v));
            }
          }
        }
        PngImage image;
        image.width = width;
        image.height = height;
        image.channels = channels;
        image.depth = depth;
        image.pixels = pixels.data();
        image.pitch = pitch;
        image.srgb = channels >= 3;
        image.text = {{"Software", "png_writer_check"}, {"Comment", std::string("level ") + levelNames[level]}};
        const std::string name = folder + "/c" + std::to_string(channels) + "_d" + std::to_string(depth) + "_" +
                                 levelNames[level];
        FILE* out = std::fopen((name + ".png").c_str(), "wb");
        std::string reason;
        const bool written = out != nullptr && brellin::desktop::WritePng(image, static_cast<PngLevel>(level), out, &reason);
        if (out != nullptr) std::fclose(out);
        FILE* rawFile = std::fopen((name + ".raw").c_str(), "wb");
        if (rawFile != nullptr) std::fwrite(raw.data(), 1, raw.size(), rawFile), std::fclose(rawFile);
        const bool same = written && ReadBackEquals(name + ".png", samples, width, height, channels, depth);
        std::printf("%s %s %ux%u\n", same ? "same" : "DIFFERENT", name.c_str(), width, height);
        if (!same) ++failures, std::fprintf(stderr, "%s: %s\n", name.c_str(), written ? "differs" : reason.c_str());
      }
    }
  }
  return failures == 0 ? 0 : 1;
}
