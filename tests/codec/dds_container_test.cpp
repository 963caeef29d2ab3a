// The container and its layout as the codec reads them: headers refused for their own reason
// (before any pixel is written), data one byte short in every format, the writer mistakes we
// accept, the information reported and the unusable calls.
#include <gtest/gtest.h>

#include <functional>

#include "dds/codec.h"
#include "dds/limits.h"
#include "tests/codec/sink_buffer.h"
#include "tests/codec/status_printing.h"
#include "tests/builders/dds_format_table.h"
#include "tests/builders/dds_rejections.h"

namespace {

using brellin::dds::Decode;
using brellin::dds::TextureInfo;
using brellin::dds::PixelLayout;
using brellin::dds::ReadInfo;
using brellin::dds::Status;
using brellin::dds::Outcome;
using brellin::dds::Subresource;
using namespace dds_test;

// ReadInfo and Decode both refuse the file for the reason given, and the sink keeps every byte.
void ExpectRefusedUntouched(const Bytes& file, uint32_t width, uint32_t height, Outcome code,
                            uint64_t needed = kAnyNumber, uint64_t present = kAnyNumber) {
  TextureInfo info{};
  EXPECT_TRUE(IsRefusedFor(ReadInfo(file.data(), file.size(), file.size(), &info), code, needed, present));
  for (PixelLayout layout : {PixelLayout::kBgr, PixelLayout::kBgrx, PixelLayout::kRgba, PixelLayout::kRgb}) {
    SinkBuffer buffer(width, height, layout);
    const Bytes before = buffer.bytes();
    EXPECT_TRUE(IsRefusedFor(Decode(file.data(), file.size(), Subresource{}, buffer.sink()), code, needed, present));
    EXPECT_EQ(buffer.bytes(), before);
  }
}

TEST(DdsContainer, EveryFormatReadsItsExactSizeAndRefusesOneByteLess) {
  // 5 x 3: blocks round up to 2 x 1, pixel pairs to 3 a row.
  for (const FormatCase& f : EveryFormat()) {
    SCOPED_TRACE(testing::Message() << f.name << " " << f.dxgi);
    Bytes file = MakeFile(f, 5, 3);
    TextureInfo info{};
    ASSERT_TRUE(ReadInfo(file.data(), file.size(), file.size(), &info).ok());
    EXPECT_EQ(info.width, 5u);
    EXPECT_EQ(info.height, 3u);
    EXPECT_EQ(info.firstEnd, file.size());
    // The headers, then the palette where the format has one, then the pixels.
    const size_t headers = HeaderOf(f, 5, 3).size();
    EXPECT_EQ(info.pixelsOffset, headers + (f.palette ? 1024 : 0));
    EXPECT_EQ(info.paletteOffset, f.palette ? headers : 0);
    EXPECT_EQ(info.paletteBytes, f.palette ? 1024u : 0u);
    for (PixelLayout layout : kBgrLayouts) {
      Bytes bgr;
      EXPECT_EQ(DecodeBgr(file, layout, &bgr).code, Outcome::kOk);
    }
    file.pop_back();
    ExpectRefusedUntouched(file, 5, 3, Outcome::kDataTooShort, file.size() + 1, file.size());
  }
}

TEST(DdsContainer, ABlockFormatMissingItsLastBlockIsRefused) {
  // 13 x 7 DXT5: 4 x 2 blocks of 16 bytes.
  Bytes file = Concat(LegacyHeader(13, 7, FourCcFormat(FourCc("DXT5"))), Bytes(8 * 16, 0));
  TextureInfo info{};
  ASSERT_TRUE(ReadInfo(file.data(), file.size(), file.size(), &info).ok());
  file.resize(file.size() - 16);
  ExpectRefusedUntouched(file, 13, 7, Outcome::kDataTooShort, kLegacyHeaderBytes + 8 * 16, file.size());
}

TEST(DdsContainer, HeadersWeCannotReadAreRefusedForTheirOwnReasonBeforeAPixelIsWritten) {
  TextureInfo info{};
  const Bytes valid = Template();
  ASSERT_TRUE(ReadInfo(valid.data(), valid.size(), valid.size(), &info).ok());
  for (const Rejection& row : Rejections()) {
    SCOPED_TRACE(row.name);
    Bytes file = Template();
    row.patch(file);
    ExpectRefusedUntouched(file, 4, 4, row.code, row.needed, row.present);
  }
}

// Mistakes writers make that the bytes present show to be harmless: the image reads as the
// clean file does.
struct WriterMistake {
  const char* name;
  // The table holds functions rather than bytes, so a file is built when its row runs in the test.
  std::function<Bytes()> make;
};

// One 8-byte DXT1 block whose bytes all differ: 5A 67 74 81 8E 9B A8 B5. Read as little-endian,
// the end colours are 0x675A and 0x8174. The first is the smaller, which selects the three-colour
// mode, and the index bytes use all four codes. A block read from the wrong offset is therefore
// unlikely to decode to the same picture.
Bytes Clean4x4Dxt1() {
  Bytes data;
  for (int i = 0; i < 8; ++i) data.push_back(uint8_t(0x5A + 13 * i));
  return Concat(LegacyHeader(4, 4, FourCcFormat(FourCc("DXT1"))), data);
}

// Builds a BC1 file with a DX10 header around the same block as Clean4x4Dxt1, repeated `images`
// times. The count of images is separate from arraySize so that the two can disagree: a DX10
// header counts whole cubes, so cube flag 0x4 with arraySize 6 announces 36 faces while only six
// are written.
Bytes Dx10Bc1(uint32_t misc, uint32_t arraySize, uint32_t images) {
  Bytes file = Dx10Header(4, 4, 71);
  Put32(file, kMiscFlagAt, misc);
  Put32(file, kArraySizeAt, arraySize);
  const Bytes clean = Clean4x4Dxt1();
  // The copy starts past the legacy header, so only the 8 block bytes go in behind the DX10
  // header.
  for (uint32_t i = 0; i < images; ++i) file.insert(file.end(), clean.begin() + kLegacyHeaderBytes, clean.end());
  return file;
}

// In each row the first image's block is the clean one and only header fields or later bytes
// change. That is what lets the test compare them all with a single expected picture.
const WriterMistake kWriterMistakes[] = {
    {"pixel-format size 0",
     [] {
       Bytes f = Clean4x4Dxt1();
       // The DDS format gives this field the fixed value 32. This row and the next store other
       // values while the masks and FourCC stay intact.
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
       // The header's own size field is 124 in a well-formed file.
       Put32(f, kSizeAt, 0);
       return f;
     }},
    {"linear size far too large",
     [] {
       Bytes f = Clean4x4Dxt1();
       // 0x81007 adds the linear-size flag (0x80000) to the basic flags, so the header vouches for
       // the absurd size set next. The real block data is 8 bytes.
       Put32(f, kFlagsAt, 0x81007);
       Put32(f, kPitchAt, 0xFFFFFFF0);
       return f;
     }},
    {"mip count larger than possible, level 0 only present",
     [] {
       Bytes f = Clean4x4Dxt1();
       // 0x21007 adds the mip-count flag (0x20000), so the 40 counts as declared. A 4 x 4 image
       // has only 3 levels: 4, 2 and 1.
       Put32(f, kFlagsAt, 0x21007);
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
       // 0x200 marks a cube map, and the other three bits flag its +X, +Y and +Z faces.
       Put32(f, kCaps2At, 0x200 | 0x400 | 0x1000 | 0x4000);
       // The block is copied out before f is reassigned; appending it twice gives three faces in
       // all.
       const Bytes face(f.begin() + kLegacyHeaderBytes, f.end());
       f = Concat(Concat(f, face), face);
       return f;
     }},
    {"cube map with no face flagged",
     [] {
       Bytes f = Clean4x4Dxt1();
       // The cube bit stands alone and the file holds one image, which has to be read as that
       // image.
       Put32(f, kCaps2At, 0x200);
       return f;
     }},
    {"volume of 3 slices",
     [] {
       Bytes f = Clean4x4Dxt1();
       // 0x200000 marks a volume. The 3 slices are present as three copies of the block, and the
       // default subresource reads the first.
       Put32(f, kCaps2At, 0x200000);
       Put32(f, kDepthAt, 3);
       const Bytes slice(f.begin() + kLegacyHeaderBytes, f.end());
       return Concat(Concat(f, slice), slice);
     }},
    {"DX10 cube with array size 6 and six faces", [] { return Dx10Bc1(0x4, 6, 6); }},
    {"DX10 array size 0", [] { return Dx10Bc1(0, 0, 1); }},
};

TEST(DdsContainer, WriterMistakesTheBytesProveHarmlessReadAsTheCleanFile) {
  Bytes expected;
  ASSERT_EQ(DecodeBgr(Clean4x4Dxt1(), PixelLayout::kBgr, &expected).code, Outcome::kOk);
  for (const WriterMistake& row : kWriterMistakes) {
    SCOPED_TRACE(row.name);
    const Bytes file = row.make();
    for (PixelLayout layout : kBgrLayouts) {
      Bytes bgr;
      ASSERT_EQ(DecodeBgr(file, layout, &bgr).code, Outcome::kOk);
      EXPECT_EQ(bgr, expected);
    }
  }
}

TEST(DdsContainer, InformationReportsLevelZeroDepthLevelsAndFormat) {
  struct Expected {
    uint32_t width, height, depth, mipLevels, faces, arraySize;
    int32_t d3dFormat;
  };
  struct InfoCase {
    const char* name;
    Bytes file;
    Expected expected;
  };
  Bytes mips = Concat(LegacyHeader(13, 7, FourCcFormat(FourCc("DXT1"))), Bytes(8 * 8 + 8 * 2 + 8, 0));
  Put32(mips, kFlagsAt, 0x21007);
  Put32(mips, kMipCountAt, 4);
  Bytes tooManyMips = mips;
  Put32(tooManyMips, kMipCountAt, 9);  // 13 x 7 has 4 levels
  Bytes volume = Concat(LegacyHeader(2, 2, MaskFormat(kPfRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0)), Bytes(16 * 5, 0));
  Put32(volume, kCaps2At, 0x200000);
  Put32(volume, kDepthAt, 5);
  Bytes dx10Volume = Concat(Dx10Header(2, 2, 87), Bytes(16 * 3, 0));
  Put32(dx10Volume, kDimensionAt, 4);
  Put32(dx10Volume, kDepthAt, 3);
  const InfoCase cases[] = {
      {"DXT1 with its 4 levels", mips, {13, 7, 1, 4, 1, 1, int32_t(FourCc("DXT1"))}},
      {"9 levels declared, 4 possible", tooManyMips, {13, 7, 1, 4, 1, 1, int32_t(FourCc("DXT1"))}},
      {"X8R8G8B8 volume of 5 slices", volume, {2, 2, 5, 1, 1, 1, 22}},
      {"DX10 volume of 3 slices", dx10Volume, {2, 2, 3, 1, 1, 1, 0}},
      {"L8",
       Concat(LegacyHeader(3, 1, MaskFormat(kPfLuminance, 8, 0xFF, 0, 0, 0)), Bytes(3, 0)),
       {3, 1, 1, 1, 1, 1, 50}},
      {"A8R8G8B8", Template(), {4, 4, 1, 1, 1, 1, 21}},
      // The texture library's names for the 10:10:10:2 masks as D3DX writes them.
      {"red mask 0x3FF: A2R10G10B10",
       Concat(LegacyHeader(1, 1, MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000)),
              Bytes(4, 0)),
       {1, 1, 1, 1, 1, 1, 35}},
      {"red mask 0x3FF00000: A2B10G10R10",
       Concat(LegacyHeader(1, 1, MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000)),
              Bytes(4, 0)),
       {1, 1, 1, 1, 1, 1, 31}},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextureInfo info{};
    ASSERT_TRUE(ReadInfo(c.file.data(), c.file.size(), c.file.size(), &info).ok());
    EXPECT_EQ(info.width, c.expected.width);
    EXPECT_EQ(info.height, c.expected.height);
    EXPECT_EQ(info.depth, c.expected.depth);
    EXPECT_EQ(info.mipLevels, c.expected.mipLevels);
    EXPECT_EQ(info.faces, c.expected.faces);
    EXPECT_EQ(info.arraySize, c.expected.arraySize);
    EXPECT_EQ(info.d3dFormat, c.expected.d3dFormat);
  }
}

TEST(DdsContainer, TheHeadAndTheFileSizeDecideAsTheWholeFileDoes) {
  // 16384 x 16384 DXT1: 128 MiB of blocks, judged from the 128 header bytes and the size alone.
  constexpr uint32_t kSide = brellin::dds::kMaxImageSide;
  const Bytes head = LegacyHeader(kSide, kSide, FourCcFormat(FourCc("DXT1")));
  const uint64_t whole = kLegacyHeaderBytes + uint64_t{4096} * 4096 * 8;
  TextureInfo info{};
  ASSERT_TRUE(ReadInfo(head.data(), head.size(), whole, &info).ok());
  EXPECT_EQ(info.width, kSide);
  EXPECT_EQ(info.height, kSide);
  EXPECT_EQ(info.firstEnd, whole);
  EXPECT_TRUE(
      IsRefusedFor(ReadInfo(head.data(), head.size(), whole - 1, &info), Outcome::kDataTooShort, whole, whole - 1));
  // A head claiming more bytes than the file has is not a file.
  EXPECT_FALSE(ReadInfo(head.data(), head.size(), head.size() - 1, &info).ok());
}

TEST(DdsContainer, UnusableCallsAreRefusedWithoutTouchingTheSink) {
  const Bytes file = Template();
  TextureInfo info{};
  EXPECT_TRUE(IsRefusedFor(ReadInfo(nullptr, file.size(), file.size(), &info), Outcome::kBadArgument));
  EXPECT_TRUE(IsRefusedFor(ReadInfo(file.data(), 0, file.size(), &info), Outcome::kBadArgument));
  EXPECT_TRUE(IsRefusedFor(ReadInfo(file.data(), file.size(), file.size(), nullptr), Outcome::kBadArgument));

  SinkBuffer right(4, 4, PixelLayout::kBgrx);
  const Bytes before = right.bytes();
  EXPECT_TRUE(IsRefusedFor(Decode(nullptr, file.size(), Subresource{}, right.sink()), Outcome::kBadArgument));
  EXPECT_TRUE(IsRefusedFor(Decode(file.data(), 0, Subresource{}, right.sink()), Outcome::kBadArgument));
  // Data we cannot read goes into no sink either way.
  EXPECT_TRUE(
      IsRefusedFor(Decode(file.data(), 100, Subresource{}, right.sink()), Outcome::kHeaderTooShort, 128, 100));
  EXPECT_EQ(right.bytes(), before);

  struct SinkCase {
    const char* name;
    uint32_t width, height;
    ptrdiff_t pitchChange;
    bool noBits;
  };
  const SinkCase cases[] = {
      {"one column more", 5, 4, 0, false},
      {"one row less", 4, 3, 0, false},
      {"pitch a byte short", 4, 4, -1, false},
      {"no pixels", 4, 4, 0, true},
  };
  for (const SinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (PixelLayout layout : {PixelLayout::kBgr, PixelLayout::kBgrx, PixelLayout::kRgba, PixelLayout::kRgb}) {
      SinkBuffer buffer(c.width, c.height, layout, 0);
      brellin::dds::PixelSink sink = buffer.sink();
      sink.pitch += c.pitchChange;
      if (c.noBits) sink.bits = nullptr;
      const Bytes untouched = buffer.bytes();
      EXPECT_TRUE(IsRefusedFor(Decode(file.data(), file.size(), Subresource{}, sink), Outcome::kSinkMismatch));
      EXPECT_EQ(buffer.bytes(), untouched);
    }
  }
}

}  // namespace

TEST(ByteRange, InsideOnlyWhenEveryByteIsHeldAndNoSumWraps) {
  struct Case {
    uint64_t offset, bytes, held;
    bool within;
    uint64_t end;
  };
  const Case cases[] = {
      {0, 0, 0, true, 0},         {10, 5, 15, true, 15},  {10, 6, 15, false, 16},       {16, 0, 15, false, 16},
      {UINT64_MAX, 1, UINT64_MAX, false, UINT64_MAX},    {1, UINT64_MAX, UINT64_MAX, false, UINT64_MAX},
      {UINT64_MAX - 4, 4, UINT64_MAX, true, UINT64_MAX}, {8, UINT64_MAX - 8, 100, false, UINT64_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(brellin::dds::RangeWithin(c.offset, c.bytes, c.held), c.within) << c.offset << "+" << c.bytes;
    EXPECT_EQ(brellin::dds::RangeEnd(c.offset, c.bytes), c.end) << c.offset << "+" << c.bytes;
  }
}
