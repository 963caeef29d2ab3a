// The container and its layout: headers we refuse (before any surface is touched), data one byte
// short in every format, the writer mistakes we accept, the information reported and the
// unusable calls.
#include <gtest/gtest.h>

#include <functional>

#include "graphics/limits.h"
#include "tests/unit/dds_test_files.h"

namespace {

using brellin::graphics::LoadDdsIntoSurface;
using brellin::graphics::ReadDdsImageInfo;
using brellin::graphics::HResult;
using brellin::graphics::ImageFileInfo;
using brellin::graphics::kInvalidCall;
using brellin::graphics::kInvalidData;
using brellin::graphics::kOk;
using namespace dds_test;

// Builds DDS files in memory and checks what ReadDdsImageInfo and LoadDdsIntoSurface answer for
// them. Most tests walk a table: a row describes, patches or makes a small file, and the test
// hands that file to the information call, to the loader for each target format, or to both. Bad
// files go through ExpectRefusedUntouched, which wants one answer from both calls, no lock and
// unchanged pixels. In the answers a bad file (kInvalidData) stays apart from a bad argument or
// surface (kInvalidCall), so a wrong code fails a test even when the call was rightly refused.
struct FormatCase {
  const char* name;
  PixelFormatFields legacy;  // used when dxgi is 0
  uint32_t dxgi;
  // The unit is the smallest piece the format stores: 4 x 4 pixels for block formats, 2 x 1 for
  // pixel pairs, 1 x 1 otherwise. unitBytes counts the bytes of one unit, not of one pixel.
  uint32_t unitWidth, unitHeight, unitBytes;
  // Adds 1024 bytes to the data for the palette, which stands before the indices.
  bool palette;
};

// The 0 for dxgi makes HeaderOf write a legacy header. The unit is a single pixel, so bytes is the
// size of a pixel.
FormatCase Legacy(const char* name, PixelFormatFields pf, uint32_t bytes, bool palette = false) {
  return {name, pf, 0, 1, 1, bytes, palette};
}
// For formats that the FourCC field names, either by four characters or by a plain Direct3D format
// number such as 116.
FormatCase LegacyUnit(const char* name, uint32_t fourCc, uint32_t w, uint32_t h, uint32_t bytes) {
  return {name, FourCcFormat(fourCc), 0, w, h, bytes, false};
}
// Leaves the legacy fields empty. dxgi must not be 0 here, or HeaderOf would take the row for a
// legacy one and write those empty fields.
FormatCase Dxgi(const char* name, uint32_t dxgi, uint32_t w, uint32_t h, uint32_t bytes) {
  return {name, {}, dxgi, w, h, bytes, false};
}

// Every format the loader reads, with the size of its storage unit.
std::vector<FormatCase> EveryFormat() {
  // A wrong unit size in a row shows up in the exact-size test: too large a size makes the file
  // one byte short still acceptable, too small a size makes the whole file refused. The names
  // serve the failure trace only; the names reported for the two 10:10:10:2 mask layouts are
  // checked in the information test.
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
  // first and last are both included, so {68, 69, 2, 1, 4} stands for two formats that store 2
  // pixels in 4 bytes.
  struct DxgiUnit {
    uint32_t first, last, w, h, bytes;
  };
  // Runs of DXGI numbers sharing a unit size; the gaps (depth formats, R1, XR bias) are skipped.
  const DxgiUnit dxgi[] = {{1, 4, 1, 1, 16},   {5, 8, 1, 1, 12},   {9, 18, 1, 1, 8},   {23, 43, 1, 1, 4},
                           {48, 52, 1, 1, 2},  {53, 54, 1, 1, 2},  {56, 59, 1, 1, 2},  {60, 65, 1, 1, 1},
                           {67, 67, 1, 1, 4},  {68, 69, 2, 1, 4},  {70, 72, 4, 4, 8},  {73, 78, 4, 4, 16},
                           {79, 81, 4, 4, 8},  {82, 84, 4, 4, 16}, {85, 86, 1, 1, 2},  {87, 88, 1, 1, 4},
                           {90, 93, 1, 1, 4},  {94, 99, 4, 4, 16}, {107, 107, 2, 1, 4}, {115, 115, 1, 1, 2}};
  for (const DxgiUnit& run : dxgi) {
    for (uint32_t n = run.first; n <= run.last; ++n) {
      // 40 lies inside the run 23 to 43, whose other members are all wanted, so it is left out
      // here rather than by splitting the run.
      if (n == 40) continue;  // D32_FLOAT: a depth format
      // These rows share one name; the trace prints the number beside it to tell them apart.
      f.push_back(Dxgi("DXGI", n, run.w, run.h, run.bytes));
    }
  }
  return f;
}

// The two headers differ in length, since the DX10 one carries a 20-byte extension. DataBytes
// therefore counts only what follows the header, whichever it is.
Bytes HeaderOf(const FormatCase& f, uint32_t width, uint32_t height) {
  return f.dxgi != 0 ? Dx10Header(width, height, f.dxgi) : LegacyHeader(width, height, f.legacy);
}

// Both sides are rounded up to whole units before multiplying. For 5 x 3, DXT1 gives 2 * 1 * 8 =
// 16 bytes, YUY2 gives 3 * 3 * 4 = 36, and P8 gives 15 + 1024 = 1039 with its palette.
size_t DataBytes(const FormatCase& f, uint32_t width, uint32_t height) {
  return size_t{(width + f.unitWidth - 1) / f.unitWidth} * ((height + f.unitHeight - 1) / f.unitHeight) *
             f.unitBytes +
         (f.palette ? 1024 : 0);
}

// A file of the format with every data byte set (any bytes decode in these formats).
Bytes MakeFile(const FormatCase& f, uint32_t width, uint32_t height) {
  Bytes file = HeaderOf(f, width, height);
  // The cast keeps the low 8 bits, and because 37 is odd the pattern runs through all 256 byte
  // values before it repeats. Data, palette included, is thus neither uniform nor all zero.
  for (size_t i = 0; i < DataBytes(f, width, height); ++i) file.push_back(uint8_t(i * 37 + 11));
  return file;
}

// The refusal must come before the surface is locked: nothing written, nothing locked.
void ExpectRefusedUntouched(const Bytes& file, uint32_t width, uint32_t height, HResult expected = kInvalidData) {
  ImageFileInfo info{};
  // The information call has to give the same answer as the load, so a caller who asks first is
  // not told that a file is good and then refused.
  EXPECT_EQ(ReadDdsImageInfo(file.data(), file.size(), &info), expected);
  for (int32_t format : kTargetFormats) {
    // Callers pass the size of the surface, not the size the patched header claims. A surface that
    // does not match a good file answers kInvalidCall, so the default expectation of kInvalidData
    // also shows that the file is judged before the sizes are compared.
    TestSurface surface(width, height, format);
    ASSERT_NE(surface.get(), nullptr);
    // A fill that is not zero, so that clearing the surface would be noticed as well as writing an
    // image to it.
    surface.Fill(0xA5);
    const Bytes before = surface.Bgr();
    WatchedSurface watched(surface.get());
    EXPECT_EQ(LoadDdsIntoSurface(&watched, file.data(), file.size()), expected);
    // Stricter than comparing pixels: a lock followed by an unlock with nothing written would
    // leave the pixels equal but still fail here.
    EXPECT_EQ(watched.locks, 0);
    EXPECT_EQ(surface.Bgr(), before);
  }
}

// The size is odd for every unit wider than one pixel, so a size rounded down would accept a file
// that is too short. The file has no mip levels and no trailing bytes, which makes its last byte
// one that the image needs.
TEST(DdsContainer, EveryFormatReadsItsExactSizeAndRefusesOneByteLess) {
  // 5 x 3: blocks round up to 2 x 1, pixel pairs to 3 a row.
  for (const FormatCase& f : EveryFormat()) {
    SCOPED_TRACE(testing::Message() << f.name << " " << f.dxgi);
    Bytes file = MakeFile(f, 5, 3);
    ImageFileInfo info{};
    ASSERT_EQ(ReadDdsImageInfo(file.data(), file.size(), &info), kOk);
    EXPECT_EQ(info.width, 5u);
    EXPECT_EQ(info.height, 3u);
    for (int32_t format : kTargetFormats) {
      Bytes bgr;
      // Only the result is checked here, not the decoded pixels.
      EXPECT_EQ(LoadBgr(file, format, &bgr), kOk);
    }
    // Done after the loads, because the same buffer serves as the whole file first and as the
    // short one afterwards.
    file.pop_back();
    ExpectRefusedUntouched(file, 5, 3);
  }
}

TEST(DdsContainer, ABlockFormatMissingItsLastBlockIsRefused) {
  // 13 x 7 DXT5: 4 x 2 blocks of 16 bytes.
  Bytes file = Concat(LegacyHeader(13, 7, FourCcFormat(FourCc("DXT5"))), Bytes(8 * 16, 0));
  ImageFileInfo info{};
  ASSERT_EQ(ReadDdsImageInfo(file.data(), file.size(), &info), kOk);
  // Leaves 7 of the 8 blocks. Rounding down would ask for only 3 x 1 blocks and accept this file.
  file.resize(file.size() - 16);
  ExpectRefusedUntouched(file, 13, 7);
}

// A valid 4 x 4 A8R8G8B8 file, patched per row into something we must refuse.
struct Rejection {
  const char* name;
  // Works in place on a fresh copy of Template(), and may change its length as well as its fields.
  std::function<void(Bytes&)> patch;
};

// The 64 bytes are 16 pixels of 4 bytes. A patch to another format of up to 32 bits a pixel
// without a palette still finds all its data, so its refusal comes from the header and not from a
// short file.
Bytes Template() {
  return Concat(LegacyHeader(4, 4, MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
                Bytes(64, 0x40));
}

// Swaps the legacy header for the longer DX10 one and keeps the pixel data, so f must still hold a
// full legacy header. Earlier header patches are lost: change fields after this call, not before
// it.
void MakeDx10(Bytes& f, uint32_t dxgi) {
  Bytes dx10 = Dx10Header(4, 4, dxgi);
  f = Concat(dx10, Bytes(f.begin() + kLegacyHeaderBytes, f.end()));
}

// A new row needs a reason to be refused that holds for a 4 x 4 surface in every target format,
// since each row is tried against all of them.
const Rejection kRejections[] = {
    {"wrong magic", [](Bytes& f) { f[3] = 'X'; }},
    {"only the magic", [](Bytes& f) { f.resize(4); }},
    {"header one byte short", [](Bytes& f) { f.resize(127); }},
    {"width 0", [](Bytes& f) { Put32(f, kWidthAt, 0); }},
    {"height 0", [](Bytes& f) { Put32(f, kHeightAt, 0); }},
    {"width above the limit", [](Bytes& f) { Put32(f, kWidthAt, brellin::kMaxImageSide + 1); }},
    {"height above the limit", [](Bytes& f) { Put32(f, kHeightAt, brellin::kMaxImageSide + 1); }},
    {"width 2^32 - 1", [](Bytes& f) { Put32(f, kWidthAt, 0xFFFFFFFF); }},
    {"largest size, data of 4 x 4",
     [](Bytes& f) {
       // Declares 16384 * 16384 * 4 bytes, which is 1 GiB, over the 64 bytes present.
       Put32(f, kWidthAt, brellin::kMaxImageSide);
       Put32(f, kHeightAt, brellin::kMaxImageSide);
     }},
    {"largest float size, header only",
     [](Bytes& f) {
       // At 16 bytes a pixel this size comes to exactly 2^32 bytes. Computed in 32 bits that would
       // wrap to 0, and a file holding nothing but its header would seem complete.
       f.resize(kLegacyHeaderBytes);
       Put32(f, kWidthAt, brellin::kMaxImageSide);
       Put32(f, kHeightAt, brellin::kMaxImageSide);
       PutPixelFormat(f, FourCcFormat(116));
     }},
    {"unknown FourCC", [](Bytes& f) { PutPixelFormat(f, FourCcFormat(FourCc("XYZW"))); }},
    {"FourCC flag with FourCC 0", [](Bytes& f) { PutPixelFormat(f, FourCcFormat(0)); }},
    // A FourCC counts only with its flag, as the texture library and DirectXTex read it.
    {"FourCC without its flag", [](Bytes& f) { PutPixelFormat(f, {0, FourCc("DXT1"), 0, 0, 0, 0, 0}); }},
    {"DX10 extension without the FourCC flag",
     [](Bytes& f) {
       // MakeDx10 has to come first, as it writes a new header with the flag set; the next line
       // then clears the flags and leaves the rest of the DX10 header in place.
       MakeDx10(f, 28);
       Put32(f, kPixelFlagsAt, 0);
     }},
    {"Direct3D format number not a FourCC we read", [](Bytes& f) { PutPixelFormat(f, FourCcFormat(117)); }},
    {"no kind of pixel named", [](Bytes& f) { PutPixelFormat(f, MaskFormat(0, 32, 0xFF0000, 0xFF00, 0xFF, 0)); }},
    {"YUV masks", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfYuv, 32, 0xFF0000, 0xFF00, 0xFF, 0)); }},
    {"RGB of 12 bits", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfRgb, 12, 0xF00, 0xF0, 0xF, 0)); }},
    {"RGB of 0 bits", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfRgb, 0, 0xF00, 0xF0, 0xF, 0)); }},
    {"RGB of 64 bits", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfRgb, 64, 0xFF0000, 0xFF00, 0xFF, 0)); }},
    {"overlapping colour masks",
     [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfRgb, 32, 0xFFFF00, 0xFF00, 0xFF, 0)); }},
    {"alpha overlapping a colour",
     [](Bytes& f) {
       // The alpha mask covers its usual top byte and also the low byte, which belongs to the
       // third colour mask.
       PutPixelFormat(f, MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF0000FF));
     }},
    {"non-contiguous mask", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfRgb, 32, 0xF0F000, 0xF00, 0xFF, 0)); }},
    {"mask beyond the pixel", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfRgb, 16, 0xFF0000, 0xF0, 0xF, 0)); }},
    {"no colour mask",
     [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0, 0, 0, 0xFF000000)); }},
    {"luminance without a mask", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfLuminance, 8, 0, 0, 0, 0)); }},
    // A luminance mask that does not fit names the format by the bit count, which 24 and 32 do not.
    {"luminance of 24 bits, mask beyond the pixel",
     [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfLuminance, 24, 0xFF000000, 0xFF000000, 0xFF000000, 0)); }},
    {"luminance of 32 bits, masks overlapping",
     [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfLuminance | kPfAlphaPixels, 32, 0xFFFF, 0, 0, 0xFF)); }},
    {"luminance of 12 bits", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfLuminance, 12, 0xFF, 0, 0, 0)); }},
    {"alpha-only without a mask", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfAlphaOnly, 8, 0, 0, 0, 0)); }},
    {"bump masks we do not know",
     [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfBumpDuDv, 16, 0x1F, 0x3E0, 0xFC00, 0)); }},
    {"palette of 4 bits", [](Bytes& f) { PutPixelFormat(f, MaskFormat(kPfPalette8, 4, 0, 0, 0, 0)); }},
    // Another bit count than 8 reads as P8 only when the file holds exactly that.
    {"palette of bit count 0, a byte more than P8",
     [](Bytes& f) {
       PutPixelFormat(f, MaskFormat(kPfPalette8, 0, 0, 0, 0, 0));
       // A 4 x 4 P8 image needs 1024 + 16 bytes after the header. The one byte more breaks the
       // exact match that a bit count of 0 depends on.
       f.resize(kLegacyHeaderBytes + 1024 + 16 + 1);
     }},
    {"palette of bit count 32 over 32-bit data",
     [](Bytes& f) {
       PutPixelFormat(f, MaskFormat(kPfPalette8, 32, 0, 0, 0, 0));
       // The 64 bytes after the palette are 4 a pixel, where P8 would have 16 bytes in all, so the
       // size does not support reading this as P8.
       f.resize(kLegacyHeaderBytes + 1024 + 64);
     }},
    {"A8P8 cut to a byte a pixel",
     [](Bytes& f) {
       PutPixelFormat(f, MaskFormat(kPfPalette8 | kPfAlphaPixels, 16, 0, 0, 0, 0xFF00));
       // This is exactly the size of a P8 file, while A8P8 needs 32 bytes after the palette. The
       // match in size must not turn a 16-bit format with alpha into P8.
       f.resize(kLegacyHeaderBytes + 1024 + 16);
     }},
    {"P8 without its palette",
     [](Bytes& f) {
       PutPixelFormat(f, MaskFormat(kPfPalette8, 8, 0, 0, 0, 0));
       f.resize(kLegacyHeaderBytes + 16);  // the 16 indices, no palette before them
     }},
    {"P8 palette one byte short",
     [](Bytes& f) {
       PutPixelFormat(f, MaskFormat(kPfPalette8, 8, 0, 0, 0, 0));
       // The palette and the 16 indices need 1040 bytes and 1039 are there.
       f.resize(kLegacyHeaderBytes + 1024 + 15);
     }},
    {"DX10 extension cut short",
     [](Bytes& f) {
       PutPixelFormat(f, FourCcFormat(FourCc("DX10")));
       // The extension is 20 bytes, so this header ends one byte early and no pixel data follows.
       f.resize(kLegacyHeaderBytes + 19);
     }},
    {"DXGI unknown", [](Bytes& f) { MakeDx10(f, 0); }},
    {"DXGI depth-stencil", [](Bytes& f) { MakeDx10(f, 45); }},
    {"DXGI beyond the table", [](Bytes& f) { MakeDx10(f, 0x80000001u); }},
    {"DXGI data one byte short",
     [](Bytes& f) {
       MakeDx10(f, 28);
       // MakeDx10 kept all 64 data bytes, just enough for 4 x 4 pixels of 4 bytes, so removing one
       // leaves the image incomplete.
       f.pop_back();
     }},
};

TEST(DdsContainer, HeadersWeCannotReadAreRefusedBeforeTheSurfaceIsTouched) {
  ImageFileInfo info{};
  const Bytes valid = Template();
  // Shows that the unpatched file is readable; without this, every row could be refused for a
  // fault in the template itself.
  ASSERT_EQ(ReadDdsImageInfo(valid.data(), valid.size(), &info), kOk);
  for (const Rejection& row : kRejections) {
    SCOPED_TRACE(row.name);
    // Built anew for each row, since a patch may shorten the file or replace its header.
    Bytes file = Template();
    row.patch(file);
    ExpectRefusedUntouched(file, 4, 4);
  }
}

// Mistakes writers make that the bytes present show to be harmless: the image reads as the
// clean file does.
struct WriterMistake {
  const char* name;
  // Returns a whole file rather than patching one, because some rows append images or need a DX10
  // header.
  std::function<Bytes()> make;
};

// A 4 x 4 DXT1 image is a single block of 8 bytes. The bytes all differ, so reading from a wrong
// offset would change the block.
Bytes Clean4x4Dxt1() {
  Bytes data;
  for (int i = 0; i < 8; ++i) data.push_back(uint8_t(0x5A + 13 * i));
  return Concat(LegacyHeader(4, 4, FourCcFormat(FourCc("DXT1"))), data);
}

// The header fields and the number of images are set separately, so a row can make them disagree,
// as with array size 0 and one image. Each image is the same block as in the clean file, which
// lets the result be compared with that file directly.
Bytes Dx10Bc1(uint32_t misc, uint32_t arraySize, uint32_t images) {
  Bytes file = Dx10Header(4, 4, 71);
  Put32(file, kMiscFlagAt, misc);
  Put32(file, kArraySizeAt, arraySize);
  const Bytes clean = Clean4x4Dxt1();
  // Skips the legacy header of the clean file and copies its block alone.
  for (uint32_t i = 0; i < images; ++i) file.insert(file.end(), clean.begin() + kLegacyHeaderBytes, clean.end());
  return file;
}

const WriterMistake kWriterMistakes[] = {
    {"pixel-format size 0",
     [] {
       Bytes f = Clean4x4Dxt1();
       Put32(f, kPixelSizeAt, 0);
       return f;
     }},
    {"pixel-format size 24",
     [] {
       Bytes f = Clean4x4Dxt1();
       Put32(f, kPixelSizeAt, 24);
       return f;
     }},
    {"header size 0",
     [] {
       Bytes f = Clean4x4Dxt1();
       Put32(f, kSizeAt, 0);
       return f;
     }},
    {"linear size far too large",
     [] {
       Bytes f = Clean4x4Dxt1();
       Put32(f, kFlagsAt, 0x81007);
       // Near the top of the 32-bit range, so a size check that added the 128 header bytes to it
       // in 32 bits would wrap to 112. The image has to be measured from its width, height and
       // format instead.
       Put32(f, kPitchAt, 0xFFFFFFF0);
       return f;
     }},
    {"mip count larger than possible, level 0 only present",
     [] {
       Bytes f = Clean4x4Dxt1();
       Put32(f, kFlagsAt, 0x21007);
       // A 4 x 4 image has 3 levels at most: 4 x 4, 2 x 2 and 1 x 1. The file holds the first
       // only, and that is the one the load needs.
       Put32(f, kMipCountAt, 40);
       return f;
     }},
    {"trailing bytes",
     [] {
       Bytes f = Clean4x4Dxt1();
       f.resize(f.size() + 5, 0xEE);
       return f;
     }},
    {"cube map with three faces flagged and present",
     [] {
       Bytes f = Clean4x4Dxt1();
       // The cube map bit together with three of the six face bits, matching the three blocks
       // stored below.
       Put32(f, kCaps2At, 0x200 | 0x400 | 0x1000 | 0x4000);
       // Copied out before f is reassigned, as the same 8 bytes are appended twice.
       const Bytes face(f.begin() + kLegacyHeaderBytes, f.end());
       f = Concat(Concat(f, face), face);
       return f;
     }},
    {"cube map with no face flagged",
     [] {
       Bytes f = Clean4x4Dxt1();
       // The cube map bit alone, with one image present: no face bit has to be set for that image
       // to be read.
       Put32(f, kCaps2At, 0x200);
       return f;
     }},
    {"volume of 3 slices",
     [] {
       Bytes f = Clean4x4Dxt1();
       Put32(f, kCaps2At, 0x200000);
       Put32(f, kDepthAt, 3);
       // Three equal slices, so the expected pixels are those of the clean file, whose block is
       // the first slice.
       const Bytes slice(f.begin() + kLegacyHeaderBytes, f.end());
       return Concat(Concat(f, slice), slice);
     }},
    {"DX10 cube with array size 6 and six faces", [] { return Dx10Bc1(0x4, 6, 6); }},
    {"DX10 array size 0", [] { return Dx10Bc1(0, 0, 1); }},
};

TEST(DdsContainer, WriterMistakesTheBytesProveHarmlessReadAsTheCleanFile) {
  Bytes expected;
  // The reference is the loader's own reading of the clean file, so this test proves that the
  // files read alike, not that the colours are right. One reference serves every target format,
  // since LoadBgr hands back the pixels in one common layout.
  ASSERT_EQ(LoadBgr(Clean4x4Dxt1(), 20, &expected), kOk);
  for (const WriterMistake& row : kWriterMistakes) {
    SCOPED_TRACE(row.name);
    const Bytes file = row.make();
    for (int32_t format : kTargetFormats) {
      Bytes bgr;
      ASSERT_EQ(LoadBgr(file, format, &bgr), kOk);
      EXPECT_EQ(bgr, expected);
    }
  }
}

TEST(DdsContainer, InformationReportsLevelZeroDepthLevelsAndFormat) {
  struct InfoCase {
    const char* name;
    Bytes file;
    // Filled in the order width, height, depth, mip levels, format.
    ImageFileInfo expected;
  };
  Bytes mips = Concat(LegacyHeader(13, 7, FourCcFormat(FourCc("DXT1"))), Bytes(8 * 8 + 8 * 2 + 8, 0));
  Put32(mips, kFlagsAt, 0x21007);
  // Halving 13 x 7 with rounding down and a floor of 1 gives 6 x 3, 3 x 1 and 1 x 1, hence 4
  // levels.
  Put32(mips, kMipCountAt, 4);
  // Copied after the flags are set, so the two files differ in the declared count alone. The
  // expected answer is the same for both: the count is capped at what the size allows.
  Bytes tooManyMips = mips;
  Put32(tooManyMips, kMipCountAt, 9);  // 13 x 7 has 4 levels
  // A slice is 2 x 2 pixels of 4 bytes, 16 bytes, and the file holds all 5.
  Bytes volume = Concat(LegacyHeader(2, 2, MaskFormat(kPfRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0)), Bytes(16 * 5, 0));
  Put32(volume, kCaps2At, 0x200000);
  Put32(volume, kDepthAt, 5);
  Bytes dx10Volume = Concat(Dx10Header(2, 2, 87), Bytes(16 * 3, 0));
  // Here the dimension field of the extension marks the volume; the caps field used for the legacy
  // volume above is not set by this test.
  Put32(dx10Volume, kDimensionAt, 4);
  Put32(dx10Volume, kDepthAt, 3);
  // The last number is the format as reported: the FourCC itself for DXT1, a Direct3D format
  // number for the mask formats, and 0 for the DX10 file.
  const InfoCase cases[] = {
      {"DXT1 with its 4 levels", mips, {13, 7, 1, 4, int32_t(FourCc("DXT1"))}},
      {"9 levels declared, 4 possible", tooManyMips, {13, 7, 1, 4, int32_t(FourCc("DXT1"))}},
      {"X8R8G8B8 volume of 5 slices", volume, {2, 2, 5, 1, 22}},
      {"DX10 volume of 3 slices", dx10Volume, {2, 2, 3, 1, 0}},
      {"L8", Concat(LegacyHeader(3, 1, MaskFormat(kPfLuminance, 8, 0xFF, 0, 0, 0)), Bytes(3, 0)), {3, 1, 1, 1, 50}},
      {"A8R8G8B8", Template(), {4, 4, 1, 1, 21}},
      // The texture library's names for the 10:10:10:2 masks as D3DX writes them.
      {"red mask 0x3FF: A2R10G10B10",
       Concat(LegacyHeader(1, 1, MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000)),
              Bytes(4, 0)),
       {1, 1, 1, 1, 35}},
      {"red mask 0x3FF00000: A2B10G10R10",
       Concat(LegacyHeader(1, 1, MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000)),
              Bytes(4, 0)),
       {1, 1, 1, 1, 31}},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.name);
    ImageFileInfo info{};
    ASSERT_EQ(ReadDdsImageInfo(c.file.data(), c.file.size(), &info), kOk);
    // Compared field by field, so that a failure names the value that is wrong.
    EXPECT_EQ(info.width, c.expected.width);
    EXPECT_EQ(info.height, c.expected.height);
    EXPECT_EQ(info.depth, c.expected.depth);
    EXPECT_EQ(info.mipLevels, c.expected.mipLevels);
    EXPECT_EQ(info.format, c.expected.format);
  }
}

TEST(DdsContainer, TheHeadAndTheFileSizeDecideAsTheWholeFileDoes) {
  // 16384 x 16384 DXT1: 128 MiB of blocks, judged from the 128 header bytes and the size alone.
  const Bytes head = LegacyHeader(brellin::kMaxImageSide, brellin::kMaxImageSide, FourCcFormat(FourCc("DXT1")));
  // 16384 / 4 is 4096 blocks a side at 8 bytes each. The sum is kept in 64 bits like the file size
  // parameter it is passed to.
  const uint64_t whole = kLegacyHeaderBytes + uint64_t{4096} * 4096 * 8;
  ImageFileInfo info{};
  ASSERT_EQ(ReadDdsImageInfo(head.data(), head.size(), whole, &info), kOk);
  EXPECT_EQ(info.width, brellin::kMaxImageSide);
  EXPECT_EQ(info.height, brellin::kMaxImageSide);
  // The head is unchanged and only the stated file size is one byte lower, so the answer must
  // follow from that size.
  EXPECT_EQ(ReadDdsImageInfo(head.data(), head.size(), whole - 1, &info), kInvalidData);
  // A head claiming more bytes than the file has is not a file.
  EXPECT_EQ(ReadDdsImageInfo(head.data(), head.size(), head.size() - 1, &info), kInvalidData);
}

TEST(DdsContainer, UnusableCallsAreRefusedWithoutTouchingTheSurface) {
  const Bytes file = Template();
  ImageFileInfo info{};
  // Each of these calls spoils one argument and keeps the others good. A size of 0 counts as a
  // wrong call, unlike a file that is merely too short, which is invalid data.
  EXPECT_EQ(ReadDdsImageInfo(nullptr, file.size(), &info), kInvalidCall);
  EXPECT_EQ(ReadDdsImageInfo(file.data(), 0, &info), kInvalidCall);
  EXPECT_EQ(ReadDdsImageInfo(file.data(), file.size(), nullptr), kInvalidCall);

  TestSurface surface(4, 4, 22);
  EXPECT_EQ(LoadDdsIntoSurface(nullptr, file.data(), file.size()), kInvalidCall);
  EXPECT_EQ(LoadDdsIntoSurface(surface.get(), nullptr, file.size()), kInvalidCall);
  EXPECT_EQ(LoadDdsIntoSurface(surface.get(), file.data(), 0), kInvalidCall);

  struct SurfaceCase {
    const char* name;
    uint32_t width, height;
    int32_t claimedFormat;
  };
  const SurfaceCase cases[] = {
      {"format R5G6B5", 4, 4, 23}, {"format unknown", 4, 4, 0x7FFF}, {"format D16", 4, 4, 80},
      {"one column more", 5, 4, 0}, {"one row less", 4, 3, 0},
  };
  for (const SurfaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The real surface has format 22 in every row; where a row names another format, only the
    // wrapper claims it. The file is good throughout, so kInvalidCall can come only from the
    // surface.
    TestSurface inner(c.width, c.height, 22);
    WatchedSurface watched(inner.get(), c.claimedFormat);
    EXPECT_EQ(LoadDdsIntoSurface(&watched, file.data(), file.size()), kInvalidCall);
    EXPECT_EQ(watched.locks, 0);
  }
  // Data we cannot read goes into no surface either way.
  TestSurface right(4, 4, 22);
  WatchedSurface watched(right.get());
  // 100 bytes do not even hold the 128-byte header. The surface is a fitting one this time, so the
  // answer is about the data.
  EXPECT_EQ(LoadDdsIntoSurface(&watched, file.data(), 100), kInvalidData);
  EXPECT_EQ(watched.locks, 0);
}

// The file and the surface fit each other, so the lock already held is the one thing that can make
// the first load fail, and its code must reach the caller unchanged.
TEST(DdsContainer, ALockThatFailsIsPassedOn) {
  const Bytes file = Template();
  TestSurface surface(4, 4, 21);
  brellin::graphics::LockedRect held{};
  ASSERT_EQ(surface.get()->LockRect(&held, nullptr, 0), kOk);  // a second lock is refused
  EXPECT_EQ(LoadDdsIntoSurface(surface.get(), file.data(), file.size()), kInvalidCall);
  surface.get()->UnlockRect();
  // The same call succeeds once the lock is released, which shows that the failed load left the
  // surface usable.
  EXPECT_EQ(LoadDdsIntoSurface(surface.get(), file.data(), file.size()), kOk);
}

}  // namespace
