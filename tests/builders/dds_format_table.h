// Every format the codec reads, with the size of its storage unit, and a file of each whose bytes
// are exactly what its first subresource needs: shared by the codec's tests and the surface tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/builders/dds_bytes.h"

namespace dds_test {

// One format under test. A unit is the smallest group of pixels stored together: 4 x 4 pixels in 8
// bytes for DXT1, 2 x 1 in 4 bytes for YUY2, a single pixel for the uncompressed RGB formats.
struct FormatCase {
  const char* name;
  PixelFormatFields legacy;  // used when dxgi is 0
  uint32_t dxgi;
  uint32_t unitWidth, unitHeight, unitBytes;
  // True when a 1024-byte palette is part of the data, which DataBytes then adds to the size.
  bool palette;
};

// For formats stored pixel by pixel, so the unit is 1 x 1 and bytes is the size of a pixel. The
// zero dxgi makes HeaderOf write the legacy fields.
inline FormatCase Legacy(const char* name, PixelFormatFields pf, uint32_t bytes, bool palette = false) {
  return {name, pf, 0, 1, 1, bytes, palette};
}
// The fourCc need not be four letters: old Direct3D format numbers, such as 36 or 116, go into the
// same header field as plain integers.
inline FormatCase LegacyUnit(const char* name, uint32_t fourCc, uint32_t w, uint32_t h, uint32_t bytes) {
  return {name, FourCcFormat(fourCc), 0, w, h, bytes, false};
}
// The legacy fields stay zero because HeaderOf ignores them once dxgi is not 0.
inline FormatCase Dxgi(const char* name, uint32_t dxgi, uint32_t w, uint32_t h, uint32_t bytes) {
  return {name, {}, dxgi, w, h, bytes, false};
}

// Legacy formats come first, then the DXGI ones in rising order. The DXGI cases share one name, so
// a test that reports a failure needs the dxgi number to tell them apart.
inline std::vector<FormatCase> EveryFormat() {
  std::vector<FormatCase> f = {
      LegacyUnit("DXT1", FourCc("DXT1"), 4, 4, 8),
      LegacyUnit("DXT2", FourCc("DXT2"), 4, 4, 16),
      LegacyUnit("DXT3", FourCc("DXT3"), 4, 4, 16),
      LegacyUnit("DXT4", FourCc("DXT4"), 4, 4, 16),
      LegacyUnit("DXT5", FourCc("DXT5"), 4, 4, 16),
      LegacyUnit("ATI1", FourCc("ATI1"), 4, 4, 8),
      LegacyUnit("BC4U", FourCc("BC4U"), 4, 4, 8),
      LegacyUnit("BC4S", FourCc("BC4S"), 4, 4, 8),
      LegacyUnit("ATI2", FourCc("ATI2"), 4, 4, 16),
      LegacyUnit("BC5U", FourCc("BC5U"), 4, 4, 16),
      LegacyUnit("BC5S", FourCc("BC5S"), 4, 4, 16),
      LegacyUnit("YUY2", FourCc("YUY2"), 2, 1, 4),
      LegacyUnit("UYVY", FourCc("UYVY"), 2, 1, 4),
      LegacyUnit("RGBG", FourCc("RGBG"), 2, 1, 4),
      LegacyUnit("GRGB", FourCc("GRGB"), 2, 1, 4),
      LegacyUnit("A16B16G16R16", 36, 1, 1, 8),
      LegacyUnit("Q16W16V16U16", 110, 1, 1, 8),
      LegacyUnit("R16F", 111, 1, 1, 2),
      LegacyUnit("G16R16F", 112, 1, 1, 4),
      LegacyUnit("A16B16G16R16F", 113, 1, 1, 8),
      LegacyUnit("R32F", 114, 1, 1, 4),
      LegacyUnit("G32R32F", 115, 1, 1, 8),
      LegacyUnit("A32B32G32R32F", 116, 1, 1, 16),
      Legacy("R8G8B8", MaskFormat(kPfRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0), 3),
      Legacy("A8R8G8B8", MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000), 4),
      Legacy("X8R8G8B8", MaskFormat(kPfRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0), 4),
      Legacy("A8B8G8R8", MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), 4),
      Legacy("R5G6B5", MaskFormat(kPfRgb, 16, 0xF800, 0x7E0, 0x1F, 0), 2),
      Legacy("A4R4G4B4", MaskFormat(kPfRgb | kPfAlphaPixels, 16, 0xF00, 0xF0, 0xF, 0xF000), 2),
      Legacy("R3G3B2", MaskFormat(kPfRgb, 8, 0xE0, 0x1C, 0x3, 0), 1),
      Legacy("A2R10G10B10", MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000), 4),
      Legacy("A2B10G10R10", MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000), 4),
      Legacy("G16R16", MaskFormat(kPfRgb, 32, 0xFFFF, 0xFFFF0000, 0, 0), 4),
      Legacy("L8", MaskFormat(kPfLuminance, 8, 0xFF, 0, 0, 0), 1),
      Legacy("A8L8", MaskFormat(kPfLuminance | kPfAlphaPixels, 16, 0xFF, 0, 0, 0xFF00), 2),
      Legacy("L16", MaskFormat(kPfLuminance, 16, 0xFFFF, 0, 0, 0), 2),
      Legacy("A8", MaskFormat(kPfAlphaOnly, 8, 0, 0, 0, 0xFF), 1),
      Legacy("V8U8", MaskFormat(kPfBumpDuDv, 16, 0xFF, 0xFF00, 0, 0), 2),
      Legacy("Q8W8V8U8", MaskFormat(kPfBumpDuDv, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000), 4),
      Legacy("V16U16", MaskFormat(kPfBumpDuDv, 32, 0xFFFF, 0xFFFF0000, 0, 0), 4),
      Legacy("P8", MaskFormat(kPfPalette8, 8, 0, 0, 0, 0), 1, true),
      Legacy("A8P8", MaskFormat(kPfPalette8 | kPfAlphaPixels, 16, 0, 0, 0, 0xFF00), 2, true),
  };
  // Both first and last belong to the run: {70, 72, 4, 4, 8} adds the cases 70, 71 and 72, each
  // with 8-byte units of 4 x 4 pixels.
  struct DxgiUnit {
    uint32_t first, last, w, h, bytes;
  };
  // Runs of DXGI numbers sharing a unit size; the gaps (depth formats, R1, XR bias) are skipped.
  const DxgiUnit dxgi[] = {{1, 4, 1, 1, 16},  {5, 8, 1, 1, 12},   {9, 18, 1, 1, 8},    {23, 43, 1, 1, 4},
                           {48, 52, 1, 1, 2}, {53, 54, 1, 1, 2},  {56, 59, 1, 1, 2},   {60, 65, 1, 1, 1},
                           {67, 67, 1, 1, 4}, {68, 69, 2, 1, 4},  {70, 72, 4, 4, 8},   {73, 78, 4, 4, 16},
                           {79, 81, 4, 4, 8}, {82, 84, 4, 4, 16}, {85, 86, 1, 1, 2},   {87, 88, 1, 1, 4},
                           {90, 93, 1, 1, 4}, {94, 99, 4, 4, 16}, {107, 107, 2, 1, 4}, {115, 115, 1, 1, 2}};
  for (const DxgiUnit& run : dxgi) {
    for (uint32_t n = run.first; n <= run.last; ++n) {
      // This number lies inside the run 23 to 43, so it is left out here instead of splitting the
      // run in two.
      if (n == 40) continue;  // D32_FLOAT: a depth format
      f.push_back(Dxgi("DXGI", n, run.w, run.h, run.bytes));
    }
  }
  return f;
}

// Gives 148 bytes for a DXGI case and 128 for a legacy one. A palette is not included; it counts
// as data.
inline Bytes HeaderOf(const FormatCase& f, uint32_t width, uint32_t height) {
  return f.dxgi != 0 ? Dx10Header(width, height, f.dxgi) : LegacyHeader(width, height, f.legacy);
}

// Sides are rounded up to whole units, since a partly covered unit is stored in full. A 5 x 5 DXT1
// image takes 2 x 2 blocks of 8 bytes, 32 in all; a 5 x 5 P8 image takes 25 indices and the
// palette, 1049 bytes.
inline size_t DataBytes(const FormatCase& f, uint32_t width, uint32_t height) {
  return size_t{(width + f.unitWidth - 1) / f.unitWidth} * ((height + f.unitHeight - 1) / f.unitHeight) * f.unitBytes +
         (f.palette ? 1024 : 0);
}

// A file of the format with every data byte set (any bytes decode in these formats).
inline Bytes MakeFile(const FormatCase& f, uint32_t width, uint32_t height) {
  Bytes file = HeaderOf(f, width, height);
  // The values run 11, 48, 85 and so on, modulo 256. As 37 is odd, any 256 bytes in a row are all
  // different, and the pattern then repeats. With a palette, the first 1024 of them are its
  // entries.
  for (size_t i = 0; i < DataBytes(f, width, height); ++i) file.push_back(uint8_t(i * 37 + 11));
  return file;
}

}  // namespace dds_test
