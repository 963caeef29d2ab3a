// Where a reference is wrong by the format's definition, so our loader must not follow it. Each
// row names the file, what differs and the evidence; the test checks that our loader matches the
// exact expectation on those files instead and that the reference really does differ.
#pragma once

#include <cstddef>
#include <string>

namespace brellin::agreement {

struct KnownDeviation {
  const char* file;  // relative to the fixtures folder
  const char* differs;
  const char* evidence;
};

// The texture library (wine's d3dx9_39).
inline constexpr KnownDeviation kLibraryDeviations[] = {
    {"generated/a2b10g10r10_7x5.dds", "red and blue swapped; 10-bit channels cut to their top 8 bits (v >> 2)",
     "the file's masks put red in bits 0-9 and blue in 20-29; pixel (2,0) holds red 420, green 339, blue 444: "
     "by the masks and nearest rounding BGR 111,85,105, the library gives 105,84,111"},
    {"generated/a2r10g10b10_7x5.dds", "red and blue swapped; 10-bit channels cut to their top 8 bits (v >> 2)",
     "the file's masks put red in bits 20-29 and blue in 0-9; pixel (5,0) holds red 243, green 137, blue 582: "
     "by the masks and nearest rounding BGR 145,34,61, the library gives 60,34,145"},
    {"generated/g16r16_7x5.dds", "16-bit channels cut to their top byte (v >> 8) instead of rounded",
     "pixel (0,0) red 682 is 682 * 255 / 65535 = 2.65, nearest 3; the library gives 2 (682 >> 8); green 49769 "
     "(193.65) gives 194 either way"},
    // Floats: inside 0..1 the library rounds exactly as the definition does; outside it keeps
    // (int)(v * 255 + 0.5) modulo 256, so 1.5 shows 127 and -1.0 shows 2 where clamping gives 255 and 0.
    {"generated/r16f_7x5.dds", "floats outside 0..1 wrap modulo 256 instead of clamping",
     "pixel (6,0) red 1.5: clamped 255, the library 127; pixel (4,0) red -1.0: clamped 0, the library 2"},
    {"generated/g16r16f_7x5.dds", "floats outside 0..1 wrap modulo 256 instead of clamping",
     "pixel (3,0) red 1.5: clamped 255, the library 127; pixel (2,0) red -1.0: clamped 0, the library 2"},
    {"generated/a16b16g16r16f_7x5.dds", "floats outside 0..1 wrap modulo 256 instead of clamping",
     "pixel (1,0) blue 1.5: clamped 255, the library 127; red -1.0: clamped 0, the library 2"},
    {"generated/r32f_7x5.dds", "floats outside 0..1 wrap modulo 256 instead of clamping",
     "pixel (6,0) red 1.5: clamped 255, the library 127; pixel (8,0) red 100.0: clamped 255, the library 156"},
    {"generated/g32r32f_7x5.dds", "floats outside 0..1 wrap modulo 256 instead of clamping",
     "pixel (3,0) red 1.5: clamped 255, the library 127; green 2.75: clamped 255, the library 189"},
    {"generated/a32b32g32r32f_7x5.dds", "floats outside 0..1 wrap modulo 256 instead of clamping",
     "pixel (1,0) blue 1.5: clamped 255, the library 127; red -1.0: clamped 0, the library 2"},
};

// A second decoder whose digest differs from our loader by a convention, not a fault.
inline constexpr KnownDeviation kPeerDeviations[] = {
    {"", "", ""},
};

template <size_t N>
const KnownDeviation* FindDeviation(const KnownDeviation (&table)[N], const std::string& file) {
  for (const KnownDeviation& row : table) {
    if (row.file[0] != '\0' && file == row.file) return &row;
  }
  return nullptr;
}

}  // namespace brellin::agreement
