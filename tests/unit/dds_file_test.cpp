// Reading DDS files from disk: the information call reads the headers and learns the file's size
// (so a file shorter than its header declares is refused there), the load reads only up to the
// end of the image it writes, and both give what the in-memory calls give.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

#include "graphics/dds_file.h"
#include "graphics/limits.h"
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
    const std::string path = std::string(BRELLIN_BINARY_DIR) + "/dds_file_test_" + name + ".dds";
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

TEST_F(DdsFile, TheLoadReadsUpToTheEndOfTheFirstImageOnly) {
  const Bytes whole = Dxt1WithMips();
  brellin::graphics::FileBytes bytes;
  ASSERT_EQ(brellin::graphics::ReadFileToLoad(Write("mips", whole).c_str(), &bytes), kOk);
  EXPECT_EQ(bytes.size(), kLegacyHeaderBytes + 64);
  EXPECT_EQ(bytes.fileSize(), whole.size());
  EXPECT_TRUE(std::equal(bytes.data(), bytes.data() + bytes.size(), whole.begin()));
  // A P8 file's palette comes along.
  const Bytes p8 = Concat(Concat(LegacyHeader(2, 1, MaskFormat(kPfPalette8, 8, 0, 0, 0, 0)), Bytes(1024, 9)), {1, 2});
  ASSERT_EQ(brellin::graphics::ReadFileToLoad(Write("p8", Concat(p8, Bytes(50, 0))).c_str(), &bytes), kOk);
  EXPECT_EQ(bytes.size(), p8.size());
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

TEST_F(DdsFile, FilesThatCannotBeReadAreInvalidData) {
  ImageFileInfo info{};
  brellin::graphics::FileBytes bytes;
  const std::string missing = std::string(BRELLIN_BINARY_DIR) + "/dds_file_test_no_such_file.dds";
  EXPECT_EQ(platform_.GetImageInfoFromFile(missing.c_str(), &info), kInvalidData);
  EXPECT_EQ(brellin::graphics::ReadFileToLoad(missing.c_str(), &bytes), kInvalidData);
  const std::string empty = Write("empty", Bytes());
  EXPECT_EQ(platform_.GetImageInfoFromFile(empty.c_str(), &info), kInvalidData);
  EXPECT_EQ(brellin::graphics::ReadFileToLoad(empty.c_str(), &bytes), kInvalidData);
  // A header declaring 4 GiB of floats is refused from the header, before anything of its size is
  // asked for (an attempt would answer out of memory).
  Bytes huge = LegacyHeader(brellin::kMaxImageSide, brellin::kMaxImageSide, FourCcFormat(116));
  const std::string hugePath = Write("huge", huge);
  EXPECT_EQ(platform_.GetImageInfoFromFile(hugePath.c_str(), &info), kInvalidData);
  EXPECT_EQ(brellin::graphics::ReadFileToLoad(hugePath.c_str(), &bytes), kInvalidData);
  TestSurface surface(4, 4, 22);
  EXPECT_EQ(platform_.LoadSurfaceFromFile(surface.get(), hugePath.c_str()), kInvalidData);
}

}  // namespace
