// Reading DDS files from disk: the information call reads the headers and learns the file's size
// (so a file shorter than its header declares is refused there), the load reads a band at a time
// only up to the end of the image it writes, and both give what the in-memory calls give.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "graphics/dds_band_load.h"
#include "graphics/dds_file.h"
#include "graphics/limits.h"
#include "tests/support/process_tag.h"
#include "tests/unit/dds_test_files.h"

namespace {

using brellin::graphics::ImageFileInfo;
using brellin::graphics::kInvalidData;
using brellin::graphics::kOk;
using namespace dds_test;
namespace dds = brellin::dds;

class DdsFile : public testing::Test {
 protected:
  std::string Write(const char* name, const Bytes& bytes) {
    const std::string path =
        std::string(BRELLIN_BINARY_DIR) + "/dds_file_test_" + testing_support::ProcessTag() + "_" + name + ".dds";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f == nullptr) return path;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    written_.push_back(path);
    return path;
  }
  void TearDown() override {
    for (const std::string& path : written_) std::remove(path.c_str());
  }

  brellin::graphics::SoftwarePlatform platform_;

 private:
  std::vector<std::string> written_;
};

// 13 x 7 DXT1 with its 4 mip levels: 64 + 16 + 8 + 8 bytes of blocks.
Bytes Dxt1WithMips() {
  Bytes file = LegacyHeader(13, 7, FourCcFormat(FourCc("DXT1")));
  Put32(file, kFlagsAt, 0x21007);
  Put32(file, kMipCountAt, 4);
  for (int i = 0; i < 96; ++i) file.push_back(uint8_t(i * 53 + 7));
  return file;
}

TEST_F(DdsFile, TheHeadIsTheHeadersAndTheFileSizeIsKnown) {
  const Bytes whole = Dxt1WithMips();
  brellin::graphics::FileBytes head;
  ASSERT_EQ(brellin::graphics::ReadFileHead(Write("mips", whole).c_str(), &head), kOk);
  EXPECT_EQ(head.size(), 148u);  // enough for a DX10 extension, no more
  EXPECT_EQ(head.fileSize(), whole.size());
  EXPECT_TRUE(std::equal(head.data(), head.data() + head.size(), whole.begin()));

  const Bytes tiny = Concat(LegacyHeader(1, 1, MaskFormat(kPfLuminance, 8, 0xFF, 0, 0, 0)), {0x80});
  ASSERT_EQ(brellin::graphics::ReadFileHead(Write("tiny", tiny).c_str(), &head), kOk);
  EXPECT_EQ(head.size(), tiny.size());
  EXPECT_EQ(head.fileSize(), tiny.size());
}

TEST_F(DdsFile, InformationFromAFileShorterThanItsHeaderDeclaresIsRefused) {
  Bytes file = Dxt1WithMips();
  file.resize(kLegacyHeaderBytes + 64 - 1);  // level 0 one byte short
  ImageFileInfo info{};
  EXPECT_EQ(platform_.GetImageInfoFromFile(Write("short", file).c_str(), &info), kInvalidData);
  file.push_back(0);  // level 0 whole, the smaller levels missing: the image is there
  ASSERT_EQ(platform_.GetImageInfoFromFile(Write("level0", file).c_str(), &info), kOk);
  EXPECT_EQ(info.width, 13u);
  EXPECT_EQ(info.height, 7u);
}

// A file's bytes up to end, as a file cut short (or shortened while it is read) holds them; it
// records how far into the file it was read.
class FileRest final : public brellin::graphics::ByteStream {
 public:
  FileRest(const Bytes& file, size_t end) : file_(file), end_(end) {}
  bool ReadAt(uint64_t offset, uint8_t* into, size_t bytes) override {
    if (offset > end_ || bytes > end_ - offset) return false;
    std::copy(file_.begin() + static_cast<ptrdiff_t>(offset), file_.begin() + static_cast<ptrdiff_t>(offset + bytes), into);
    uint64_t furthest = furthest_.load();
    while (offset + bytes > furthest && !furthest_.compare_exchange_weak(furthest, offset + bytes)) {
    }
    return true;
  }
  uint64_t furthest() const { return furthest_.load(); }

 private:
  const Bytes& file_;
  size_t end_;
  std::atomic<uint64_t> furthest_{0};
};

// Loads file in bands from its first min(148, size) bytes, the rest read up to end.
brellin::graphics::HResult LoadInBands(brellin::graphics::Surface* surface, const Bytes& file, size_t end,
                                       size_t* readTo = nullptr) {
  const size_t headSize = std::min<size_t>(148, file.size());
  FileRest rest(file, end);
  const brellin::graphics::HResult result =
      brellin::graphics::LoadDdsBandsIntoSurface(surface, file.data(), headSize, file.size(), rest);
  if (readTo != nullptr) *readTo = std::max<size_t>(headSize, static_cast<size_t>(rest.furthest()));
  return result;
}

TEST_F(DdsFile, TheLoadReadsUpToTheEndOfTheFirstImageOnly) {
  const Bytes whole = Dxt1WithMips();
  size_t readTo = 0;
  TestSurface surface(13, 7, 22);
  ASSERT_EQ(LoadInBands(surface.get(), whole, whole.size(), &readTo), kOk);
  EXPECT_EQ(readTo, kLegacyHeaderBytes + 64);
  TestSurface fromMemory(13, 7, 22);
  ASSERT_EQ(platform_.LoadSurfaceFromFileInMemory(fromMemory.get(), whole.data(), uint32_t(whole.size())), kOk);
  EXPECT_EQ(surface.Bgr(), fromMemory.Bgr());
  // A P8 file's palette comes along.
  const Bytes p8 = Concat(Concat(LegacyHeader(2, 1, MaskFormat(kPfPalette8, 8, 0, 0, 0, 0)), Bytes(1024, 9)), {1, 2});
  const Bytes p8File = Concat(p8, Bytes(50, 0));
  TestSurface paletted(2, 1, 22);
  ASSERT_EQ(LoadInBands(paletted.get(), p8File, p8File.size(), &readTo), kOk);
  EXPECT_EQ(readTo, p8.size());
}

// 1024 x 1100 A8R8G8B8: 4.3 MiB of rows, several bands of the file.
Bytes LargeArgb() {
  Bytes file = LegacyHeader(1024, 1100, MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000));
  file.resize(kLegacyHeaderBytes + size_t{1024} * 1100 * 4);
  for (size_t i = kLegacyHeaderBytes; i < file.size(); ++i) file[i] = uint8_t(i * 2654435761u >> 13);
  return file;
}

TEST_F(DdsFile, BandsOfALargeFileGiveWhatLoadingFromMemoryGives) {
  const Bytes file = LargeArgb();
  for (int32_t format : kTargetFormats) {
    SCOPED_TRACE(format);
    TestSurface inBands(1024, 1100, format);
    TestSurface fromMemory(1024, 1100, format);
    ASSERT_EQ(LoadInBands(inBands.get(), file, file.size()), kOk);
    ASSERT_EQ(platform_.LoadSurfaceFromFileInMemory(fromMemory.get(), file.data(), uint32_t(file.size())), kOk);
    EXPECT_TRUE(inBands.Bgr() == fromMemory.Bgr());
  }
}

TEST_F(DdsFile, AFileThatEndsInAnyBandIsInvalidData) {
  const Bytes file = LargeArgb();
  const size_t band = brellin::graphics::kMostFileBandBytes;
  // In the head's rest, at the first row, inside the first, second and last band, a byte short.
  const size_t ends[] = {148, 149, kLegacyHeaderBytes + 4096, kLegacyHeaderBytes + band + 1,
                         kLegacyHeaderBytes + 2 * band + 5, file.size() - 1};
  for (size_t end : ends) {
    TestSurface surface(1024, 1100, 22);
    EXPECT_EQ(LoadInBands(surface.get(), file, end), kInvalidData) << "ends at " << end;
  }
  // The palette cut short: nothing decoded, the surface untouched.
  const Bytes p8 = Concat(Concat(LegacyHeader(2, 1, MaskFormat(kPfPalette8, 8, 0, 0, 0, 0)), Bytes(1024, 9)), {1, 2});
  TestSurface paletted(2, 1, 22);
  paletted.Fill(0x5A);
  const Bytes before = paletted.Bgr();
  EXPECT_EQ(LoadInBands(paletted.get(), p8, 600), kInvalidData);
  EXPECT_EQ(paletted.Bgr(), before);
}

TEST_F(DdsFile, LoadingFromAFileGivesWhatLoadingFromMemoryGives) {
  const Bytes whole = Dxt1WithMips();
  const std::string path = Write("mips", whole);
  for (int32_t format : kTargetFormats) {
    SCOPED_TRACE(format);
    TestSurface fromFile(13, 7, format);
    TestSurface fromMemory(13, 7, format);
    ASSERT_EQ(platform_.LoadSurfaceFromFile(fromFile.get(), path.c_str()), kOk);
    ASSERT_EQ(platform_.LoadSurfaceFromFileInMemory(fromMemory.get(), whole.data(), uint32_t(whole.size())), kOk);
    EXPECT_EQ(fromFile.Bgr(), fromMemory.Bgr());
  }
}

// One opening serves the information and the load: replaced on disk in between (a new file under
// the path, which Windows will not do to an open file), the image is still the one first opened.
#if !defined(_WIN32)
TEST_F(DdsFile, TheInformationAndTheLoadComeFromTheOneFileOpened) {
  const Bytes first = Dxt1WithMips();
  const Bytes other = Concat(LegacyHeader(2, 1, MaskFormat(kPfRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0)), Bytes(6, 0x77));
  const std::string path = Write("replaced", first);
  brellin::graphics::ImageFile* file = nullptr;
  ASSERT_EQ(platform_.OpenImageFile(path.c_str(), &file), kOk);
  ASSERT_EQ(std::rename(Write("other", other).c_str(), path.c_str()), 0);
  ImageFileInfo info{};
  EXPECT_EQ(file->GetInfo(&info), kOk);
  EXPECT_EQ(info.width, 13u);
  EXPECT_EQ(info.height, 7u);
  TestSurface opened(13, 7, 22);
  TestSurface fromMemory(13, 7, 22);
  EXPECT_EQ(file->LoadSurface(opened.get()), kOk);
  file->Release();
  ASSERT_EQ(platform_.LoadSurfaceFromFileInMemory(fromMemory.get(), first.data(), uint32_t(first.size())), kOk);
  EXPECT_EQ(opened.Bgr(), fromMemory.Bgr());
}
#endif

TEST_F(DdsFile, FilesThatCannotBeReadAreInvalidData) {
  ImageFileInfo info{};
  const std::string missing = std::string(BRELLIN_BINARY_DIR) + "/dds_file_test_no_such_file.dds";
  EXPECT_EQ(platform_.GetImageInfoFromFile(missing.c_str(), &info), kInvalidData);
  TestSurface surface(4, 4, 22);
  EXPECT_EQ(brellin::graphics::LoadDdsFileIntoSurface(surface.get(), missing.c_str()), kInvalidData);
  const std::string empty = Write("empty", Bytes());
  EXPECT_EQ(platform_.GetImageInfoFromFile(empty.c_str(), &info), kInvalidData);
  EXPECT_EQ(brellin::graphics::LoadDdsFileIntoSurface(surface.get(), empty.c_str()), kInvalidData);
  // A header declaring 4 GiB of floats is refused from the header, before anything of its size is
  // asked for (an attempt would answer out of memory).
  Bytes huge = LegacyHeader(brellin::kMaxImageSide, brellin::kMaxImageSide, FourCcFormat(116));
  const std::string hugePath = Write("huge", huge);
  EXPECT_EQ(platform_.GetImageInfoFromFile(hugePath.c_str(), &info), kInvalidData);
  EXPECT_EQ(brellin::graphics::LoadDdsFileIntoSurface(surface.get(), hugePath.c_str()), kInvalidData);
  EXPECT_EQ(platform_.LoadSurfaceFromFile(surface.get(), hugePath.c_str()), kInvalidData);
}

}  // namespace
