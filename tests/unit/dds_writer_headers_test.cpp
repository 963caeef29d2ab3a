// Headers as the writers in circulation write them, wrong or redundant fields and all: each reads
// as the format its writer meant, with that format's exact pixels (worked out by hand from its
// definition) and the Direct3D 9 format the information call reports, and one byte less of it is
// refused.
#include <gtest/gtest.h>

#include "tests/unit/dds_test_files.h"

namespace {

using brellin::graphics::ImageFileInfo;
using brellin::graphics::kInvalidData;
using brellin::graphics::kOk;
using namespace dds_test;

struct WriterHeader {
  const char* name;
  Bytes file;
  int32_t d3dFormat;
  Bytes bgr;
};

WriterHeader Row(const char* name, const PixelFormatFields& pf, uint32_t width, const Bytes& data, int32_t d3dFormat,
                 const Bytes& bgr) {
  return {name, Concat(LegacyHeader(width, 1, pf), data), d3dFormat, bgr};
}

// gli leaves "DX10" in the FourCC field of the legacy headers it writes, without the FourCC flag.
PixelFormatFields WithDx10FourCc(PixelFormatFields pf) {
  pf.fourCc = FourCc("DX10");
  return pf;
}

std::vector<WriterHeader> Rows() {
  return {
      Row("gli's L8", WithDx10FourCc(MaskFormat(kPfLuminance, 8, 0xFF, 0, 0, 0)), 2, {0x37, 0xC8}, 50,
          {55, 55, 55, 200, 200, 200}),
      Row("gli's A8: no colour, the texture library's white", WithDx10FourCc(MaskFormat(kPfAlphaOnly, 8, 0, 0, 0, 0xFF)),
          1, {0x40}, 28, {255, 255, 255}),
      Row("gli's R8G8B8", WithDx10FourCc(MaskFormat(kPfRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0)), 2, {1, 2, 3, 4, 5, 6}, 20,
          {1, 2, 3, 4, 5, 6}),
  };
}

TEST(DdsWriterHeaders, ReadAsTheFormatTheirWriterMeantAndNotOneByteShort) {
  for (const WriterHeader& row : Rows()) {
    SCOPED_TRACE(row.name);
    ImageFileInfo info{};
    ASSERT_EQ(brellin::dds::ReadImageInfo(row.file.data(), row.file.size(), &info), kOk);
    EXPECT_EQ(info.format, row.d3dFormat);
    for (int32_t format : kTargetFormats) {
      SCOPED_TRACE(format);
      Bytes bgr;
      ASSERT_EQ(LoadBgr(row.file, format, &bgr), kOk);
      EXPECT_EQ(bgr, row.bgr);
    }
    const Bytes shorter(row.file.begin(), row.file.end() - 1);
    EXPECT_EQ(brellin::dds::ReadImageInfo(shorter.data(), shorter.size(), &info), kInvalidData);
  }
}

}  // namespace
