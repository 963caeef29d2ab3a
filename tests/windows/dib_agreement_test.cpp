// The DIB blocks on real Direct3D 9 surfaces, in whatever format the display runs, byte for byte
// the blocks the Linux build's software surfaces gave (tests/fixtures/dib_digests.tsv).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "abi/entry_points.h"
#include "host/plugin_loader.h"
#include "tests/module/dib_digest_table.h"

namespace {

// The linked-in entry points in the host's table, so the digests are made exactly as the
// module tests make them.
host::PluginApi LinkedEntryPoints() {
  host::PluginApi api{};
  api.Init = IDP_Init;
  api.Free = IDP_Free;
  api.OpenImage = IDP_OpenImage;
  api.CloseImage = IDP_CloseImage;
  api.GetImageInfo = IDP_GetImageInfo;
  api.GetPageInfo = IDP_GetPageInfo;
  api.PageDecode = IDP_PageDecode;
  api.PageDecodeStart = IDP_PageDecodeStart;
  api.PageDecodeStep = IDP_PageDecodeStep;
  api.PageDecodeStop = IDP_PageDecodeStop;
  return api;
}

TEST(DibAgreement, EveryFixtureGivesTheLinuxBlocks) {
  brellin::InitRecord record{};
  const int32_t init = IDP_Init(&record);
  if (init != 0) {
    IDP_Free();
    GTEST_SKIP() << "no Direct3D 9 device here (IDP_Init answered " << init << ")";
  }
  const std::string fixtures = BRELLIN_FIXTURES_DIR;
  const std::vector<dib_digests::Row> rows = dib_digests::ComputeRows(LinkedEntryPoints(), fixtures);
  IDP_Free();

  const std::vector<std::string> expected = dib_digests::ReadTable(dib_digests::TablePath(fixtures));
  ASSERT_FALSE(expected.empty());
  std::map<std::string, std::string> byKey;
  for (const std::string& line : expected) byKey[dib_digests::KeyOf(line)] = line;
  int differing = 0;
  for (const dib_digests::Row& row : rows) {
    const auto found = byKey.find(row.Key());
    if (found == byKey.end()) {
      ADD_FAILURE() << "not in the table: " << row.Key();
    } else if (row.Line() != found->second) {
      ++differing;
      ADD_FAILURE() << "Direct3D 9 gives " << row.Line() << "\n    Linux gave " << found->second;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(rows.size(), expected.size());
}

}  // namespace
