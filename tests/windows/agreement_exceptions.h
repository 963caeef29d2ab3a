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

// Where the texture library reads a file right but for rounding: it may be off the exact
// expectation by up to `levels` in any colour, and our loader is held to its bytes within as much
// and to the exact expectation exactly.
struct KnownRounding {
  const char* file;  // relative to the fixtures folder
  int levels;
  const char* differs;
  const char* evidence;
};

inline constexpr KnownRounding kLibraryRoundings[] = {
    {"generated/a2b10g10r10_7x5.dds", 1, "10-bit channels cut to their top 8 bits (v >> 2) instead of rounded",
     "pixel (2,0) holds red 420, green 339, blue 444 (bits 0-9, 10-19, 20-29): nearest rounding BGR 111,85,105, "
     "the library gives 111,84,105"},
    {"generated/a2r10g10b10_7x5.dds", 1, "10-bit channels cut to their top 8 bits (v >> 2) instead of rounded",
     "pixel (5,0) holds blue 582, green 137, red 243 (bits 0-9, 10-19, 20-29): nearest rounding BGR 145,34,61, "
     "the library gives 145,34,60"},
};

inline const KnownRounding* FindRounding(const std::string& file) {
  for (const KnownRounding& row : kLibraryRoundings) {
    if (file == row.file) return &row;
  }
  return nullptr;
}

// A second decoder that is wrong on a format, by the format's definition: its digests there are
// not used.
struct PeerDeviation {
  const char* peer;  // the peer's name in peer_digests.tsv
  const char* format;  // the format label of the manifests
  const char* differs;
  const char* evidence;
};

inline constexpr PeerDeviation kPeerDeviations[] = {
    {"Pillow 9.4.0", "RGB32[ff0000,ff00,ff,0]=X8R8G8B8", "4-byte pixels read as 3-byte ones",
     "generated/x8r8g8b8_7x5.dds: Pillow's digest misses the exact expectation (peer_digests.tsv says no)"},
    {"Pillow 9.4.0", "BC5S", "signed values squeezed into 63..191 rather than spread over 0..255",
     "generated/bc5s_29x29.dds pixel (0,0): red endpoint -128 reads -1.0, which round((v + 1) * 127.5) makes 0 "
     "(Mesa: -1.0, so 0); Pillow shows 63"},
    {"Pillow 9.4.0", "DX10_BC5_SNORM", "signed values squeezed into 63..191 rather than spread over 0..255",
     "as for BC5S (same blocks)"},
    {"Pillow 9.4.0", "DX10_BC6H_UF16", "halves cut to bytes (v * 255 truncated) instead of rounded",
     "generated/dx10_bc6h_uf16_29x29.dds: every differing byte is exactly one below Mesa's halves rounded"},
    {"Pillow 9.4.0", "DX10_BC6H_SF16", "halves cut to bytes (v * 255 truncated) instead of rounded",
     "as for BC6H_UF16"},
    // Mesa rounds a signed BC4 palette entry to an integer before mapping it; the definition maps the
    // exact fraction.
    {"Mesa 22.3 OSMesa", "BC4S", "interpolated signed values rounded to integers first",
     "generated/bc4s_13x7.dds pixel (2,0): endpoints 112 and -128 (-127), index 3: (5 * 112 - 2 * 127) / 7 = "
     "43.71 maps to 171; Mesa rounds to 44 first and shows 172"},
    {"Mesa 22.3 OSMesa", "DX10_BC4_SNORM", "interpolated signed values rounded to integers first", "as for BC4S (same blocks)"},
    {"Mesa 22.3 OSMesa", "BC5S", "interpolated signed values rounded to integers first", "as for BC4S, in red and green"},
    {"Mesa 22.3 OSMesa", "DX10_BC5_SNORM", "interpolated signed values rounded to integers first", "as for BC4S, in red and green"},
};

inline const PeerDeviation* FindPeerDeviation(const std::string& peer, const std::string& format) {
  for (const PeerDeviation& row : kPeerDeviations) {
    if (peer == row.peer && format == row.format) return &row;
  }
  return nullptr;
}

template <size_t N>
const KnownDeviation* FindDeviation(const KnownDeviation (&table)[N], const std::string& file) {
  for (const KnownDeviation& row : table) {
    if (row.file[0] != '\0' && file == row.file) return &row;
  }
  return nullptr;
}

}  // namespace brellin::agreement
