// Every subresource of the files in tests/fixtures/subresources/manifest.tsv (mip levels, cube
// faces, array items, volume slices; files made by outside tools, the generator, and cut short):
// where it lies, its pixels against the outside reading, and the refusal of those the file does
// not hold whole while the ones before the cut still decode.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "dds/codec.h"
#include "tests/codec/sink_buffer.h"
#include "tests/codec/status_printing.h"
#include "tests/codec/subresource_manifest.h"

namespace {

using brellin::dds::Decode;
using brellin::dds::TextureInfo;
using brellin::dds::LocateSubresource;
using brellin::dds::PixelLayout;
using brellin::dds::ReadInfo;
using brellin::dds::Outcome;
using brellin::dds::Subresource;
using brellin::dds::SubresourceRange;
using namespace dds_test;


const std::string kFixtures = BRELLIN_FIXTURES_DIR;
const std::string kManifest = kFixtures + "/subresources/manifest.tsv";

Bytes ReadFixture(const std::string& name) {
  std::ifstream in(kFixtures + "/" + name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Subresource Which(const ManifestRow& row) { return Subresource{row.mip, row.image, row.slice}; }

std::vector<ManifestRow> Rows() {
  std::vector<ManifestRow> rows = ReadManifest(kManifest);
  EXPECT_EQ(rows.size(), CountDataLines(kManifest)) << "manifest rows that do not read";
  EXPECT_FALSE(rows.empty());
  return rows;
}

// Red, green, blue and alpha of each pixel, as the expected files hold them.
Bytes DecodeRgba(const Bytes& file, const ManifestRow& row, brellin::dds::Status* status) {
  SinkBuffer buffer(row.width, row.height, PixelLayout::kRgba);
  *status = Decode(file.data(), file.size(), Which(row), buffer.sink(), TestBands());
  return buffer.bytes();
}

// The same from the headers and palette (every byte before the first subresource) and the
// subresource's own bytes, as a reader that skips the levels before it holds them.
Bytes DecodeRgbaFromOwnBytes(const Bytes& file, const ManifestRow& row) {
  SubresourceRange first{}, range{};
  EXPECT_EQ(LocateSubresource(file.data(), file.size(), file.size(), Subresource{}, &first).code, Outcome::kOk);
  EXPECT_EQ(LocateSubresource(file.data(), file.size(), file.size(), Which(row), &range).code, Outcome::kOk);
  const Bytes prefix(file.begin(), file.begin() + static_cast<ptrdiff_t>(first.offset));
  const Bytes own(file.begin() + static_cast<ptrdiff_t>(range.offset),
                  file.begin() + static_cast<ptrdiff_t>(range.offset + range.bytes));
  SinkBuffer buffer(row.width, row.height, PixelLayout::kRgba);
  const brellin::dds::Status status = brellin::dds::DecodeRows(prefix.data(), prefix.size(), file.size(), Which(row), 0,
                                                               range.rowCount, own.data(), buffer.sink(), TestBands());
  EXPECT_EQ(status.code, Outcome::kOk);
  return buffer.bytes();
}

// The first difference beyond the tolerance, or empty.
std::string Difference(const Bytes& got, const Bytes& want, const ManifestRow& row) {
  if (got.size() != want.size()) return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size());
  const bool alpha = row.alphaCounts;
  for (size_t i = 0; i < got.size(); ++i) {
    if (i % 4 == 3 && !alpha) continue;
    if (uint32_t(std::abs(int(got[i]) - int(want[i]))) > row.tolerance) {
      return "pixel " + std::to_string(i / 4) + " channel " + std::to_string(i % 4) + ": " + std::to_string(got[i]) +
             ", expected " + std::to_string(want[i]);
    }
  }
  return "";
}

TEST(Subresources, EveryRowLiesWhereTheManifestSays) {
  for (const ManifestRow& row : Rows()) {
    SCOPED_TRACE(testing::Message() << row.file << " mip " << row.mip << " image " << row.image << " slice "
                                    << row.slice);
    const Bytes file = ReadFixture(row.file);
    ASSERT_FALSE(file.empty());
    SubresourceRange range{};
    ASSERT_EQ(LocateSubresource(file.data(), file.size(), file.size(), Which(row), &range).code, Outcome::kOk);
    EXPECT_EQ(range.offset, row.offset);
    EXPECT_EQ(range.bytes, row.size);
    EXPECT_EQ(range.width, row.width);
    EXPECT_EQ(range.height, row.height);
  }
}

TEST(Subresources, EveryWholeRowDecodesToTheOutsideReadingAndEveryCutOneIsRefused) {
  for (const ManifestRow& row : Rows()) {
    SCOPED_TRACE(testing::Message() << row.file << " mip " << row.mip << " image " << row.image << " slice "
                                    << row.slice);
    const Bytes file = ReadFixture(row.file);
    ASSERT_FALSE(file.empty());
    brellin::dds::Status status;
    const Bytes got = DecodeRgba(file, row, &status);
    if (row.tooShort()) {
      // The manifest counts the bytes of the subresource present; the codec, those of the file.
      ASSERT_LT(file.size(), row.end);
      EXPECT_EQ(row.present, file.size() > row.offset ? file.size() - row.offset : 0);
      EXPECT_TRUE(IsRefusedFor(status, Outcome::kDataTooShort, row.end, file.size()));
      continue;
    }
    ASSERT_EQ(status.code, Outcome::kOk);
    EXPECT_EQ(DecodeRgbaFromOwnBytes(file, row), got) << "from the headers and the subresource's bytes alone";
    const Bytes want = ReadFixture(row.expected);
    ASSERT_EQ(want.size(), size_t{row.width} * row.height * 4) << row.expected;
    const std::string difference = Difference(got, want, row);
    EXPECT_TRUE(difference.empty()) << difference;
  }
}

// The counts each file's header declares and its bytes allow, as the README's tables give them.
struct Counts {
  uint32_t mipLevels, faces, arraySize, depth;
};

const std::map<std::string, Counts> kCounts = {
    {"dds/nv_bc1_mips_64x32.dds", {7, 1, 1, 1}},
    {"dds/nv_bc1_mips_13x7.dds", {4, 1, 1, 1}},
    {"dds/nv_rgb_mips_64x32.dds", {7, 1, 1, 1}},
    {"dds/nv_rgb_mips_13x7.dds", {4, 1, 1, 1}},
    {"dds/im_dxt1_64x32.dds", {7, 1, 1, 1}},
    {"dds/im_nonealpha_64x32.dds", {7, 1, 1, 1}},
    {"dds/nvassemble_cube_X8R8G8B8_32x32.dds", {1, 6, 1, 1}},
    {"dds/nv_cube_bc1_mips_32x32.dds", {6, 6, 1, 1}},
    {"subresources/im_dxt1_mips4_64x32.dds", {5, 1, 1, 1}},
    {"subresources/volume_dxt1_mips_8x8x3.dds", {2, 1, 1, 3}},
    {"subresources/volume_a8r8g8b8_mips_6x4x5.dds", {3, 1, 1, 5}},
    {"subresources/volume_dx10_r8g8b8a8_mips_5x3x4.dds", {3, 1, 1, 4}},
    {"subresources/bc7_mips_20x12.dds", {5, 1, 1, 1}},
    {"subresources/array3_dx10_r8g8b8a8_mips_7x5.dds", {3, 1, 3, 1}},
    {"subresources/array2_dx10_bc1_mips_12x8.dds", {4, 1, 2, 1}},
    {"subresources/cubearray2_dx10_r8g8b8a8_mips_4x4.dds", {3, 6, 2, 1}},
    {"subresources/cube_partial_a8r8g8b8_mips_5x3.dds", {3, 3, 1, 1}},
    // Cut short: the header's counts stand, the bytes present do not change them.
    {"subresources/cut_im_dxt1_mips4_64x32_in_mip3.dds", {5, 1, 1, 1}},
    {"subresources/cut_nvassemble_cube_32x32_in_face3.dds", {1, 6, 1, 1}},
    {"subresources/cut_volume_a8r8g8b8_mips_6x4x5_in_mip1.dds", {3, 1, 1, 5}},
    {"subresources/cut_array3_dx10_r8g8b8a8_mips_7x5_in_item1_mip1.dds", {3, 1, 3, 1}},
    {"subresources/cut_bc7_mips_20x12_last_byte.dds", {5, 1, 1, 1}},
};

TEST(Subresources, InformationReportsEveryFilesCountsAndNothingPastThemIsFound) {
  std::map<std::string, std::vector<ManifestRow>> byFile;
  for (const ManifestRow& row : Rows()) byFile[row.file].push_back(row);
  ASSERT_EQ(byFile.size(), kCounts.size()) << "a manifest file without its counts here, or the reverse";
  for (const auto& [name, rows] : byFile) {
    SCOPED_TRACE(name);
    ASSERT_EQ(kCounts.count(name), 1u);
    const Counts& want = kCounts.at(name);
    const Bytes file = ReadFixture(name);
    TextureInfo info{};
    ASSERT_EQ(ReadInfo(file.data(), file.size(), file.size(), &info).code, Outcome::kOk);
    EXPECT_EQ(info.mipLevels, want.mipLevels);
    EXPECT_EQ(info.faces, want.faces);
    EXPECT_EQ(info.arraySize, want.arraySize);
    EXPECT_EQ(info.depth, want.depth);
    EXPECT_EQ(info.width, rows.front().width);
    EXPECT_EQ(info.height, rows.front().height);
    EXPECT_EQ(info.firstEnd, rows.front().end);
    EXPECT_EQ(info.endOffset, rows.back().end);
    EXPECT_EQ(info.pixelsOffset, rows.front().offset);

    // The manifest lists every subresource of those counts.
    size_t subresources = 0;
    for (uint32_t mip = 0; mip < want.mipLevels; ++mip) subresources += std::max(1u, want.depth >> mip);
    EXPECT_EQ(rows.size(), subresources * want.faces * want.arraySize);

    const uint32_t images = want.faces * want.arraySize;
    const Subresource pastTheEnd[] = {{want.mipLevels, 0, 0}, {0, images, 0}, {0, 0, want.depth}};
    const uint64_t asked[] = {want.mipLevels, images, want.depth};
    for (size_t i = 0; i < 3; ++i) {
      SubresourceRange range{};
      EXPECT_TRUE(IsRefusedFor(LocateSubresource(file.data(), file.size(), file.size(), pastTheEnd[i], &range),
                               Outcome::kNoSuchSubresource, asked[i], asked[i]));
    }
  }
}

// 4 x 4 A8R8G8B8 declaring a cube map of six faces with three levels each, holding only face 0
// whole and face 1's first level: what is there decodes, the rest is refused for its end.
TEST(Subresources, AHeaderWhoseChainOrFacesRunPastTheEndStillDecodesThePresentOnes) {
  Bytes file = LegacyHeader(4, 4, MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000));
  Put32(file, kFlagsAt, 0x21007);
  Put32(file, kMipCountAt, 3);
  Put32(file, kCaps2At, 0x200 | 0xFC00);
  const uint64_t levelBytes[] = {64, 16, 4};
  const uint64_t faceBytes = 64 + 16 + 4;
  const size_t present = kLegacyHeaderBytes + faceBytes + 64;
  for (size_t i = 0; file.size() < present; ++i) file.push_back(uint8_t(i * 7 + 1));

  TextureInfo info{};
  ASSERT_EQ(ReadInfo(file.data(), file.size(), file.size(), &info).code, Outcome::kOk);
  EXPECT_EQ(info.mipLevels, 3u);
  EXPECT_EQ(info.faces, 6u);
  EXPECT_EQ(info.endOffset, kLegacyHeaderBytes + 6 * faceBytes);
  for (uint32_t face = 0; face < 6; ++face) {
    uint64_t offset = kLegacyHeaderBytes + face * faceBytes;
    for (uint32_t mip = 0; mip < 3; ++mip) {
      SCOPED_TRACE(testing::Message() << "face " << face << " mip " << mip);
      const uint64_t end = offset + levelBytes[mip];
      Bytes bgr;
      const brellin::dds::Status status = DecodeInto(file, PixelLayout::kBgr, &bgr, Subresource{mip, face, 0});
      if (end <= file.size()) {
        ASSERT_EQ(status.code, Outcome::kOk);
        Bytes want;  // the stored blue, green, red of each pixel
        for (uint64_t at = offset; at < end; at += 4) want.insert(want.end(), &file[at], &file[at] + 3);
        EXPECT_EQ(bgr, want);
      } else {
        EXPECT_TRUE(IsRefusedFor(status, Outcome::kDataTooShort, end, file.size()));
      }
      offset = end;
    }
  }
}

}  // namespace
