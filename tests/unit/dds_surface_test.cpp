// The codec through the platform's surfaces: refused files leave the surface untouched and
// unlocked, unusable calls and failing locks, the one HRESULT every refusal maps to, and the fourth
// byte of a 4-byte surface. Why each file is refused is the codec's tests' business.
#include <gtest/gtest.h>

#include "dds/status.h"
#include "graphics/limits.h"
#include "tests/builders/dds_format_table.h"
#include "tests/builders/dds_rejections.h"
#include "tests/unit/dds_test_files.h"

namespace {

using brellin::graphics::HResult;
using brellin::graphics::ImageFileInfo;
using brellin::graphics::kInvalidCall;
using brellin::graphics::kInvalidData;
using brellin::graphics::kOk;
using brellin::graphics::LoadDdsIntoSurface;
using brellin::graphics::ReadDdsImageInfo;
using namespace dds_test;

// The refusal must come before the surface is locked: nothing written, nothing locked.
void ExpectRefusedUntouched(const Bytes& file, uint32_t width, uint32_t height) {
  // The reader that needs no surface must give the same kInvalidData as the loader below, so a
  // caller that asks for the size first learns of the refusal there.
  ImageFileInfo info{};
  EXPECT_EQ(ReadDdsImageInfo(file.data(), file.size(), &info), kInvalidData);
  for (int32_t format : kTargetFormats) {
    TestSurface surface(width, height, format);
    ASSERT_NE(surface.get(), nullptr);
    // 0xA5 gives the pixels a known value, so a stray write would show in the comparison with
    // before.
    surface.Fill(0xA5);
    const Bytes before = surface.Bgr();
    // Wrapped after Fill and Bgr, which lock the surface themselves, so locks counts the loader's
    // attempts alone. Bgr leaves out byte 3 and the row padding; for those, the zero lock count is
    // the evidence.
    WatchedSurface watched(surface.get());
    EXPECT_EQ(LoadDdsIntoSurface(&watched, file.data(), file.size()), kInvalidData);
    EXPECT_EQ(watched.locks, 0);
    EXPECT_EQ(surface.Bgr(), before);
  }
}

TEST(DdsSurface, EveryFormatLoadsInEverySurfaceFormatAndOneByteLessTouchesNothing) {
  for (const FormatCase& f : EveryFormat()) {
    SCOPED_TRACE(testing::Message() << f.name << " " << f.dxgi);
    // 5 x 3 is no multiple of 4 either way: a format stored in 4 x 4 blocks needs 2 x 1 of them,
    // both partly outside the image.
    Bytes file = MakeFile(f, 5, 3);
    for (int32_t format : kTargetFormats) {
      Bytes bgr;
      EXPECT_EQ(LoadBgr(file, format, &bgr), kOk);
    }
    // Shortened after the loads have succeeded, so the missing byte alone explains the refusal.
    file.pop_back();
    ExpectRefusedUntouched(file, 5, 3);
  }
}

// The surfaces match the size each header starts from, so a refusal cannot be put down to a wrong
// surface, which would be kInvalidCall. In the last file, 13 x 7 pixels take 4 x 2 = 8 blocks of
// 16 bytes, 128 in all, and 7 x 16 = 112 are there.
TEST(DdsSurface, RefusedHeadersTouchNoSurface) {
  for (const Rejection& row : Rejections()) {
    SCOPED_TRACE(row.name);
    // A fresh copy for each row, so one patch does not carry over into the next.
    Bytes file = Template();
    row.patch(file);
    ExpectRefusedUntouched(file, 4, 4);
  }
  // 13 x 7 DXT5 missing its last block.
  ExpectRefusedUntouched(Concat(LegacyHeader(13, 7, FourCcFormat(FourCc("DXT5"))), Bytes(7 * 16, 0)), 13, 7);
}

TEST(DdsSurface, PixelsLandInEverySurfaceFormat) {
  // The masks put blue in the lowest byte, so the little-endian bytes 10, 20, 30, 40 are blue 10,
  // green 20, red 30, alpha 40. The second pixel has alpha 0 and must still keep its colour 200,
  // 100, 50.
  const Bytes file =
      Concat(LegacyHeader(2, 1, MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
             {10, 20, 30, 40, 200, 100, 50, 0});
  for (int32_t format : kTargetFormats) {
    SCOPED_TRACE(format);
    Bytes bgr;
    ASSERT_EQ(LoadBgr(file, format, &bgr), kOk);
    EXPECT_EQ(bgr, (Bytes{10, 20, 30, 200, 100, 50}));
  }
}

TEST(DdsSurface, EveryRefusalIsInvalidDataAndOnlyTheCallersMistakesInvalidCall) {
  using brellin::dds::Outcome;
  const std::pair<Outcome, HResult> rows[] = {
      {Outcome::kOk, kOk},
      {Outcome::kBadArgument, kInvalidCall},
      {Outcome::kSinkMismatch, kInvalidCall},
      {Outcome::kBadMagic, kInvalidData},
      {Outcome::kHeaderTooShort, kInvalidData},
      {Outcome::kUnsupportedFormat, kInvalidData},
      {Outcome::kInconsistentMasks, kInvalidData},
      {Outcome::kZeroSize, kInvalidData},
      {Outcome::kOverLimits, kInvalidData},
      {Outcome::kDataTooShort, kInvalidData},
      {Outcome::kNoSuchSubresource, kInvalidData},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(brellin::dds::StatusName(row.first));
    EXPECT_EQ(brellin::graphics::ToHResult(brellin::dds::Fail(row.first, 2, 1)), row.second);
  }
}

TEST(DdsSurface, TheHeadAndTheFileSizeDecideAsTheWholeFileDoes) {
  // Only the header is in memory; the size of the whole file is passed as a number, so the largest
  // image needs no pixel data here.
  const Bytes head = LegacyHeader(brellin::kMaxImageSide, brellin::kMaxImageSide, FourCcFormat(FourCc("DXT1")));
  // DXT1 stores 4 x 4 pixels in 8 bytes. 4096 x 4096 blocks cover a side of up to 16384 pixels and
  // take 134217728 bytes after the header.
  const uint64_t whole = kLegacyHeaderBytes + uint64_t{4096} * 4096 * 8;
  ImageFileInfo info{};
  ASSERT_EQ(ReadDdsImageInfo(head.data(), head.size(), whole, &info), kOk);
  EXPECT_EQ(info.width, brellin::kMaxImageSide);
  EXPECT_EQ(info.height, brellin::kMaxImageSide);
  EXPECT_EQ(ReadDdsImageInfo(head.data(), head.size(), whole - 1, &info), kInvalidData);
  // A file size smaller than the head already in hand is refused as bad data, not as a bad call.
  EXPECT_EQ(ReadDdsImageInfo(head.data(), head.size(), head.size() - 1, &info), kInvalidData);
}

TEST(DdsSurface, UnusableCallsAreRefusedWithoutTouchingTheSurface) {
  const Bytes file = Template();
  ImageFileInfo info{};
  EXPECT_EQ(ReadDdsImageInfo(nullptr, file.size(), &info), kInvalidCall);
  EXPECT_EQ(ReadDdsImageInfo(file.data(), 0, &info), kInvalidCall);
  EXPECT_EQ(ReadDdsImageInfo(file.data(), file.size(), nullptr), kInvalidCall);

  // Format 22 is one the loader writes and 4 x 4 is the image's size, so in each call below just
  // the null or zero argument is wrong.
  TestSurface surface(4, 4, 22);
  EXPECT_EQ(LoadDdsIntoSurface(nullptr, file.data(), file.size()), kInvalidCall);
  EXPECT_EQ(LoadDdsIntoSurface(surface.get(), nullptr, file.size()), kInvalidCall);
  EXPECT_EQ(LoadDdsIntoSurface(surface.get(), file.data(), 0), kInvalidCall);

  struct SurfaceCase {
    const char* name;
    uint32_t width, height;
    // What the surface says its format is; 0 leaves the real one, as in the two rows where the
    // size is wrong.
    int32_t claimedFormat;
  };
  const SurfaceCase cases[] = {
      {"format R5G6B5", 4, 4, 23},  {"format unknown", 4, 4, 0x7FFF}, {"format D16", 4, 4, 80},
      {"one column more", 5, 4, 0}, {"one row less", 4, 3, 0},
  };
  for (const SurfaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The real surface is made in format 22 and the wrapper misstates it, so formats the loader
    // refuses can be tried without creating such a surface.
    TestSurface inner(c.width, c.height, 22);
    WatchedSurface watched(inner.get(), c.claimedFormat);
    EXPECT_EQ(LoadDdsIntoSurface(&watched, file.data(), file.size()), kInvalidCall);
    EXPECT_EQ(watched.locks, 0);
  }
  // Data we cannot read goes into no surface either way.
  TestSurface right(4, 4, 22);
  WatchedSurface watched(right.get());
  // 100 bytes end inside the 128 bytes of magic and header. The surface fits, so this time the
  // data is to blame.
  EXPECT_EQ(LoadDdsIntoSurface(&watched, file.data(), 100), kInvalidData);
  EXPECT_EQ(watched.locks, 0);
}

TEST(DdsSurface, ALockThatFailsIsPassedOn) {
  const Bytes file = Template();
  TestSurface surface(4, 4, 21);
  brellin::graphics::LockedRect held{};
  ASSERT_EQ(surface.get()->LockRect(&held, nullptr, 0), kOk);  // a second lock is refused
  EXPECT_EQ(LoadDdsIntoSurface(surface.get(), file.data(), file.size()), kInvalidCall);
  surface.get()->UnlockRect();
  // The same file now loads, so the refusal above came from the held lock and not from the file or
  // the surface.
  EXPECT_EQ(LoadDdsIntoSurface(surface.get(), file.data(), file.size()), kOk);
}

TEST(DdsSurface, AFourByteSurfaceGetsTheAlphaOr255NeverAStoredUnusedByte) {
  struct FourthCase {
    const char* name;
    Bytes file;
    // The expected byte 3 of each pixel, the same for both surface formats tried.
    Bytes fourth;
  };
  const FourthCase cases[] = {
      {"A8R8G8B8 keeps its alpha",
       Concat(LegacyHeader(2, 1, MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
              {1, 2, 3, 40, 4, 5, 6, 0}),
       {40, 0}},
      {"X8R8G8B8's unused byte is not copied",
       Concat(LegacyHeader(2, 1, MaskFormat(kPfRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0)), {1, 2, 3, 40, 4, 5, 6, 0}),
       {255, 255}},
      {"B8G8R8X8", Concat(Dx10Header(2, 1, 88), {1, 2, 3, 40, 4, 5, 6, 0}), {255, 255}},
      {"R5G6B5", Concat(LegacyHeader(1, 1, MaskFormat(kPfRgb, 16, 0xF800, 0x7E0, 0x1F, 0)), {0x34, 0x12}), {255}},
  };
  for (const FourthCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (int32_t format : {21, 22}) {
      brellin::graphics::ImageFileInfo info{};
      ASSERT_EQ(brellin::graphics::ReadDdsImageInfo(c.file.data(), c.file.size(), &info), kOk);
      TestSurface sized(info.width, info.height, format);
      // 0x11 is 17, which no row expects, so a fourth byte the loader left unwritten would fail
      // the comparison; a copied unused byte would show as 40 or 0 instead of 255.
      sized.Fill(0x11);
      ASSERT_EQ(brellin::graphics::LoadDdsIntoSurface(sized.get(), c.file.data(), c.file.size()), kOk);
      EXPECT_EQ(sized.FourthBytes(), c.fourth);
    }
  }
}

}  // namespace
