/*
 * Builds a complete single-level DDS file in memory. FindLayout turns the format name into header
 * fields and a block or pixel size, MakeSyntheticDds sizes the buffer and writes the header from
 * them, and FillBlocks or FillPixels then fills the data from a seeded generator. The bytes depend
 * on the format, width and height alone, so the order in which random numbers are drawn is part of
 * the result: one draw more or less changes everything after it.
 */
#include "bench/synthetic_dds.h"

#include <cstring>

namespace bench {

namespace {

// The first letter lands in the lowest byte, so Put32 writes the letters in reading order: DXT1 is
// 0x31545844 and is stored as 44 58 54 31.
constexpr uint32_t FourCc(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

constexpr uint32_t kFlagsTexture = 0x1 | 0x2 | 0x4 | 0x1000;  // caps, height, width, pixel format
constexpr uint32_t kFlagPitch = 0x8;
constexpr uint32_t kFlagLinearSize = 0x80000;
constexpr uint32_t kPixelAlpha = 0x1;
constexpr uint32_t kPixelFourCc = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kCapsTexture = 0x1000;
constexpr uint32_t kDxgiBc6hUf16 = 95;
constexpr uint32_t kDxgiBc7Unorm = 98;
constexpr uint32_t kD3dFormatA16B16G16R16F = 113;

// A format sets either blockBytes or pixelBytes, and the other stays 0; a non-zero blockBytes is
// what selects the block path in MakeSyntheticDds.
struct Layout {
  uint32_t fourCc = 0;      // 0: an RGB bit-mask format
  uint32_t dxgiFormat = 0;  // non-zero: a DX10 extension follows
  uint32_t blockBytes = 0;  // 8 or 16 for block formats, else 0
  uint32_t pixelBytes = 0;  // for pixel formats
  uint32_t masks[4] = {};   // red, green, blue, alpha
};

// Writes *layout only when the name is known.
bool FindLayout(const std::string& name, Layout* layout) {
  Layout l;
  if (name == "bc1") { l.fourCc = FourCc('D', 'X', 'T', '1'); l.blockBytes = 8; }
  else if (name == "bc2") { l.fourCc = FourCc('D', 'X', 'T', '3'); l.blockBytes = 16; }
  else if (name == "bc3") { l.fourCc = FourCc('D', 'X', 'T', '5'); l.blockBytes = 16; }
  else if (name == "bc4") { l.fourCc = FourCc('A', 'T', 'I', '1'); l.blockBytes = 8; }
  else if (name == "bc5") { l.fourCc = FourCc('A', 'T', 'I', '2'); l.blockBytes = 16; }
  else if (name == "bc6h") { l.fourCc = FourCc('D', 'X', '1', '0'); l.dxgiFormat = kDxgiBc6hUf16; l.blockBytes = 16; }
  else if (name == "bc7") { l.fourCc = FourCc('D', 'X', '1', '0'); l.dxgiFormat = kDxgiBc7Unorm; l.blockBytes = 16; }
  else if (name == "a8r8g8b8") { l.pixelBytes = 4; l.masks[0] = 0xFF0000; l.masks[1] = 0xFF00; l.masks[2] = 0xFF; l.masks[3] = 0xFF000000; }
  else if (name == "r5g6b5") { l.pixelBytes = 2; l.masks[0] = 0xF800; l.masks[1] = 0x07E0; l.masks[2] = 0x001F; }
  else if (name == "a16b16g16r16f") { l.fourCc = kD3dFormatA16B16G16R16F; l.pixelBytes = 8; }
  else return false;
  *layout = l;
  return true;
}

// Little-endian whatever the host's byte order. The caller must leave four bytes of room at the
// offset.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = uint8_t(value >> (8 * i));
}

// xorshift32: fast and the same everywhere.
class Random {
 public:
  // Zero is replaced because xorshift can never leave it: every later number would be zero as
  // well.
  explicit Random(uint32_t seed) : state_(seed != 0 ? seed : 1) {}
  uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  uint32_t state_;
};

// BC6H modes are 2 bits (0, 1) or 5 bits; four 5-bit values are reserved and would decode as
// zeros, which no real encoder writes.
constexpr uint8_t kBc6hModes[] = {0x00, 0x01, 0x02, 0x06, 0x0A, 0x0E, 0x12, 0x16, 0x1A, 0x1E, 0x03, 0x07, 0x0B, 0x0F};

void FillBlocks(const std::string& name, uint32_t blockBytes, uint8_t* out, size_t bytes, Random& random) {
  // Random bytes go everywhere first; the second pass changes only the mode bits at the start of
  // each BC6H or BC7 block.
  for (size_t i = 0; i < bytes; i += 4) {
    const uint32_t word = random.Next();
    for (size_t k = 0; k < 4 && i + k < bytes; ++k) out[i + k] = uint8_t(word >> (8 * k));
  }
  if (name != "bc6h" && name != "bc7") return;
  for (size_t at = 0; at + blockBytes <= bytes; at += blockBytes) {
    uint8_t* block = out + at;
    const uint32_t pick = random.Next();
    if (name == "bc7") {
      // Mode m is m zero bits then a one; an all-zero first byte is reserved.
      const unsigned mode = pick % 8;
      // For mode 3 the mask (2 << 3) - 1 = 15 clears the low four bits and 1 << 3 sets bit 3,
      // leaving xxxx1000. For mode 7 the whole byte becomes 0x80.
      block[0] = uint8_t((block[0] & ~((2u << mode) - 1)) | (1u << mode));
    } else {
      const uint8_t mode = kBc6hModes[pick % sizeof kBc6hModes];
      // Only the listed values 0 and 1 are 2-bit modes. For 0x06 the low five bits are cleared and
      // become 00110, while the upper three stay random.
      const uint8_t bits = mode < 2 ? 2 : 5;
      block[0] = uint8_t((block[0] & ~((1u << bits) - 1)) | mode);
    }
  }
}

// Half float of a value in 0 .. 2 (no infinities or NaNs needed here).
uint16_t ToHalf(float value) {
  if (value <= 0) return 0;
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  // Moves the exponent from the float bias of 127 to the half bias of 15: for 1.0 it is 127 - 127
  // + 15 = 15, which gives 0x3C00.
  const int exponent = int((bits >> 23) & 0xFF) - 127 + 15;
  // Values below 2^-14 would need a subnormal half and become zero instead.
  if (exponent <= 0) return 0;
  // The 23-bit mantissa is cut to its top 10 bits without rounding.
  return uint16_t(exponent << 10 | ((bits >> 13) & 0x3FF));
}

void FillPixels(const std::string& name, uint32_t width, uint32_t height, uint8_t* out, Random& random) {
  size_t at = 0;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t noise = random.Next();
      // A ramp from 0 to 255 across the width plus noise of 0 to 15. The mask makes the sum wrap,
      // not saturate: 255 + 5 becomes 4. A width of 1 divides by 1 instead of 0.
      const uint32_t r = (x * 255 / (width > 1 ? width - 1 : 1) + (noise & 15)) & 255;
      const uint32_t g = (y * 255 / (height > 1 ? height - 1 : 1) + ((noise >> 4) & 15)) & 255;
      const uint32_t b = ((x ^ y) + ((noise >> 8) & 31)) & 255;
      const uint32_t a = (noise >> 16) & 255;
      if (name == "a8r8g8b8") {
        out[at++] = uint8_t(b);
        out[at++] = uint8_t(g);
        out[at++] = uint8_t(r);
        out[at++] = uint8_t(a);
      } else if (name == "r5g6b5") {
        // Packs to the masks in FindLayout: pure red, r = 255, gives 31 << 11 = 0xF800.
        const uint32_t v = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
        out[at++] = uint8_t(v);
        out[at++] = uint8_t(v >> 8);
      } else {
        // Red, green, blue, alpha halves; a few values above 1 exercise the clamp.
        const float channels[4] = {float(r) / 230.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f};
        for (float c : channels) {
          const uint16_t h = ToHalf(c);
          out[at++] = uint8_t(h);
          out[at++] = uint8_t(h >> 8);
        }
      }
    }
  }
}

}  // namespace

const std::vector<std::string>& SyntheticFormatNames() {
  static const std::vector<std::string> names = {"bc1", "bc2", "bc3", "bc4", "bc5",
                                                 "bc6h", "bc7", "a8r8g8b8", "r5g6b5", "a16b16g16r16f"};
  return names;
}

std::vector<uint8_t> MakeSyntheticDds(const std::string& format, uint32_t width, uint32_t height) {
  Layout layout;
  if (!FindLayout(format, &layout) || width == 0 || height == 0) return {};
  // Rounds up to whole 4x4 blocks, in 64 bits so that the addition cannot wrap: a width of 5 gives
  // (5 + 3) / 4 = 2 blocks.
  const uint64_t blocksWide = (uint64_t(width) + 3) / 4;
  const uint64_t blocksHigh = (uint64_t(height) + 3) / 4;
  const uint64_t pitch = layout.blockBytes != 0 ? blocksWide * layout.blockBytes : uint64_t(width) * layout.pixelBytes;
  const uint64_t dataBytes = layout.blockBytes != 0 ? pitch * blocksHigh : pitch * height;
  // Magic, header and the optional DX10 extension: the data starts at byte 128, or at 148 for bc6h
  // and bc7.
  const size_t headerBytes = 4 + 124 + (layout.dxgiFormat != 0 ? 20 : 0);
  std::vector<uint8_t> file(headerBytes + size_t(dataBytes), 0);

  Put32(file, 0, FourCc('D', 'D', 'S', ' '));
  Put32(file, 4, 124);
  Put32(file, 8, kFlagsTexture | (layout.blockBytes != 0 ? kFlagLinearSize : kFlagPitch));
  Put32(file, 12, height);
  Put32(file, 16, width);
  // Block formats record the size of the whole level, pixel formats that of one row. A 256x256 bc1
  // file has 64 * 8 = 512 bytes per block row and records 512 * 64 = 32768.
  Put32(file, 20, uint32_t(layout.blockBytes != 0 ? dataBytes : pitch));
  Put32(file, 28, 1);  // mip levels
  Put32(file, 76, 32);
  if (layout.fourCc != 0) {
    Put32(file, 80, kPixelFourCc);
    Put32(file, 84, layout.fourCc);
  } else {
    Put32(file, 80, kPixelRgb | (layout.masks[3] != 0 ? kPixelAlpha : 0));
    Put32(file, 88, layout.pixelBytes * 8);
    for (int i = 0; i < 4; ++i) Put32(file, 92 + 4 * i, layout.masks[i]);
  }
  Put32(file, 108, kCapsTexture);
  if (layout.dxgiFormat != 0) {
    Put32(file, 128, layout.dxgiFormat);
    Put32(file, 132, 3);  // 2D texture
    Put32(file, 140, 1);  // one array item
  }

  // Seed from the format and size, so every file of a run is different but reproducible.
  uint32_t seed = 2166136261u;
  for (char c : format) seed = (seed ^ uint8_t(c)) * 16777619u;
  // With one shared multiplier, 256x512 and 512x256 would get the same seed.
  Random random(seed ^ width * 73856093u ^ height * 19349663u);
  uint8_t* data = file.data() + headerBytes;
  if (layout.blockBytes != 0) {
    FillBlocks(format, layout.blockBytes, data, size_t(dataBytes), random);
  } else {
    FillPixels(format, width, height, data, random);
  }
  return file;
}

}  // namespace bench
