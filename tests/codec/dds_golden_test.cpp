// Every fixture made by outside tools, against tests/fixtures/golden.tsv: the digest of the
// blue, green, red bytes an outside decoder (or the lossless source picture) gives, written by
// tests/tools/dds_golden_table.py.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/codec/sink_buffer.h"
#include "tests/codec/status_printing.h"

namespace {

using dds_test::Bytes;

struct GoldenRow {
  std::string file;
  uint32_t width;
  uint32_t height;
  // FNV-1a of the tightly packed picture, stored in the table as hexadecimal text.
  uint64_t digest;
};

// 64-bit FNV-1a: XOR first, then multiply, with overflow wrapping as the hash intends. Swapping
// the two steps gives another hash and breaks the match with the table.
uint64_t Fnv1a64(const Bytes& bytes) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001B3ull;
  }
  return h;
}

std::vector<GoldenRow> ReadGoldenTable() {
  std::ifstream in(std::string(BRELLIN_FIXTURES_DIR) + "/golden.tsv");
  std::vector<GoldenRow> rows;
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    GoldenRow row;
    std::string digest;
    // A line that does not yield all four fields is dropped here; the row count compared in the
    // test then exposes the loss.
    if (fields >> row.file >> row.width >> row.height >> digest) {
      row.digest = std::stoull(digest, nullptr, 16);
      rows.push_back(row);
    }
  }
  return rows;
}

size_t ManifestFiles() {
  std::ifstream in(std::string(BRELLIN_FIXTURES_DIR) + "/manifest.tsv");
  size_t lines = 0;
  for (std::string line; std::getline(in, line);) lines += line.empty() ? 0 : 1;
  // With no manifest to read, 0 - 1 wraps to the largest size_t, which no row count equals, so the
  // test fails rather than passing on nothing.
  return lines - 1;  // column names
}

Bytes ReadFixture(const std::string& name) {
  std::ifstream in(std::string(BRELLIN_FIXTURES_DIR) + "/" + name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(DdsGolden, EveryFixtureMatchesTheOutsideDecoderInEveryBgrLayout) {
  const std::vector<GoldenRow> rows = ReadGoldenTable();
  ASSERT_EQ(rows.size(), ManifestFiles()) << "golden.tsv and manifest.tsv list different files";
  for (const GoldenRow& row : rows) {
    SCOPED_TRACE(row.file);
    const Bytes file = ReadFixture(row.file);
    ASSERT_FALSE(file.empty());
    brellin::dds::TextureInfo info{};
    ASSERT_TRUE(brellin::dds::ReadInfo(file.data(), file.size(), file.size(), &info).ok());
    EXPECT_EQ(info.width, row.width);
    EXPECT_EQ(info.height, row.height);
    for (brellin::dds::PixelLayout layout : dds_test::kBgrLayouts) {
      SCOPED_TRACE(int(layout));
      Bytes bgr;
      ASSERT_EQ(dds_test::DecodeBgr(file, layout, &bgr).code, brellin::dds::Outcome::kOk);
      EXPECT_EQ(Fnv1a64(bgr), row.digest);
    }
  }
}

}  // namespace
