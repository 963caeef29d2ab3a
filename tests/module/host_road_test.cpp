// The viewer's road through the shipped module with real DDS files: open by path and from memory,
// information, whole-page and cropped DIB blocks, and the scaled line-by-line thumbnail.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "host/plugin_loader.h"
#include "tests/builders/one_channel_cases.h"
#include "tests/module/dib_digest_table.h"
#include "tests/support/module_path.h"
#include "tests/support/process_tag.h"

namespace {

// Drives one loaded plug-in through opening, questions, decoding and closing, and compares the
// results with other decodes of the same image, stored pixel files or a digest table. A test gets
// a handle by path or from memory, and Decode turns a request on it into a Dib that owns its
// bytes, so the plug-in's block is already freed when pixels are compared. The module is loaded
// and initialised once for the suite, and SetUp skips the tests when that initialisation failed.
// Line-by-line decoding needs a start before its steps.
const std::string kFixtures = BRELLIN_FIXTURES_DIR;
const std::string kRoad = kFixtures + "/dds/nv_bc1_mips_256x256.dds";  // 256 × 256
const std::string kOdd = kFixtures + "/dds/im_dxt5_13x7.dds";          // rows that need padding
// Put into a handle before an opening that must fail, so that a write to the output shows as a
// changed value. It is never dereferenced.
void* const kUntouched = reinterpret_cast<void*>(0x5EED);

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One whole-page or cropped DIB block, copied out and freed as the host frees it.
struct Dib {
  int32_t status = 0;
  int32_t width = 0;
  int32_t height = 0;
  // Stays empty when the plug-in handed out no block, so Pixel may be called only after a
  // successful decode.
  std::vector<uint8_t> block;

  // Pixel (x, y) of the decoded rectangle, 3 bytes.
  const uint8_t* Pixel(int32_t x, int32_t y) const {
    // Rows are padded to a multiple of 4 bytes: 13 pixels take 39 bytes, 39 + 3 = 42, and clearing
    // the low two bits gives 40.
    const size_t rowSize = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    // Pixels follow a 40-byte header and the bottom row is stored first. In a 13 × 7 block, pixel
    // (0, 0) is therefore at 40 + 6 × 40 = 280. The coordinates are not checked.
    return block.data() + 40 + static_cast<size_t>(height - 1 - y) * rowSize + 3 * static_cast<size_t>(x);
  }
};

class HostRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plugin = new host::LoadedPlugin;
    std::string error;
    loaded = plugin->Load(BRELLIN_MODULE_PATH, &error);
    ASSERT_TRUE(loaded) << error << " (the tests run in the build folder)";
    brellin::InitRecord record{};
    initStatus = plugin->api().Init(&record);
  }
  static void TearDownTestSuite() {
    // Free goes through the loaded entry points, so it must run before the delete. It also runs
    // when Init answered an error.
    if (loaded) plugin->api().Free();
    delete plugin;
    plugin = nullptr;
  }
  void SetUp() override {
    // A failed assertion in SetUpTestSuite leaves that function before Init, with initStatus still
    // 0, so loading has to be checked apart from the status.
    ASSERT_TRUE(loaded);
    // Windows needs a working Direct3D 9 device; without one every opening answers -998.
    if (initStatus != 0) GTEST_SKIP() << "IDP_Init answered " << initStatus;
  }
  const host::PluginApi& api() { return plugin->api(); }

  void* OpenByPath(const std::string& path) {
    const brellin::OpenRequest request{0, path.c_str(), nullptr, 0};
    void* handle = nullptr;
    // ASSERT cannot be used in a function that returns a value. A failed opening gives back null
    // and the callers assert on that; otherwise the caller must close the handle.
    EXPECT_EQ(api().OpenImage(&request, &handle), 0) << path;
    return handle;
  }
  // The bytes are gone as soon as the opening returns: the plug-in must have kept nothing of them.
  void* OpenFromMemory(const std::string& path, const char* alsoPath = nullptr) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    const brellin::OpenRequest request{0, alsoPath, bytes.data(), static_cast<uint32_t>(bytes.size())};
    void* handle = nullptr;
    EXPECT_EQ(api().OpenImage(&request, &handle), 0) << path;
    // Overwriting before the memory is released makes a kept pointer read 0xDD instead of image
    // bytes that happen to survive.
    std::fill(bytes.begin(), bytes.end(), uint8_t{0xDD});
    bytes.clear();
    bytes.shrink_to_fit();
    return handle;
  }

  Dib Decode(void* handle, const brellin::DecodeRequest& request) {
    brellin::DecodeResult result{};
    Dib dib;
    dib.status = api().PageDecode(handle, &request, &result);
    // Without a block only the status is filled in; the sizes stay 0.
    if (result.dib == nullptr) return dib;
    const auto* block = static_cast<const uint8_t*>(result.dib);
    // The length is worked out from the block itself, and the copy has to be made before
    // FreeHostBlock below.
    dib.block.assign(block, block + dib_digests::DibBlockBytes(block));
    // Width and height are the 32-bit fields at bytes 4 and 8 of the DIB header.
    std::memcpy(&dib.width, block + 4, 4);
    std::memcpy(&dib.height, block + 8, 4);
    host::FreeHostBlock(result.dib);
    return dib;
  }

  static host::LoadedPlugin* plugin;
  static bool loaded;
  static int32_t initStatus;
};
bool HostRoad::loaded = false;
host::LoadedPlugin* HostRoad::plugin = nullptr;
int32_t HostRoad::initStatus = 0;

TEST_F(HostRoad, InformationOfAFileByPathAndFromMemory) {
  for (bool fromMemory : {false, true}) {
    void* handle = fromMemory ? OpenFromMemory(kRoad) : OpenByPath(kRoad);
    ASSERT_NE(handle, nullptr);
    brellin::ImageInfo info{};
    ASSERT_EQ(api().GetImageInfo(handle, &info), 0);
    // In little-endian order these are the bytes "DDS0".
    EXPECT_EQ(info.formatId, 0x30534444u);
    EXPECT_EQ(info.width, 256);
    EXPECT_EQ(info.height, 256);
    EXPECT_EQ(info.bitCount, 24);
    EXPECT_EQ(info.one, 1);
    EXPECT_EQ(info.alsoOne, 1);
    brellin::PageInfo page{};
    // The 5 does not make the call fail: the answer still describes the 256 × 256 image.
    ASSERT_EQ(api().GetPageInfo(handle, 5, &page), 0);
    EXPECT_EQ(page.width, 256);
    EXPECT_EQ(page.height, 256);
    EXPECT_EQ(page.bitCount, 24);
    EXPECT_EQ(api().CloseImage(handle), 0);
  }
}

TEST_F(HostRoad, BothSourcesGiveTheSameBlocks) {
  for (const std::string& path : {kRoad, kOdd}) {
    void* byPath = OpenByPath(path);
    // With bytes and a path both given the bytes are used: this path does not exist.
    void* fromMemory = OpenFromMemory(path, "/no/such/file.dds");
    ASSERT_NE(byPath, nullptr);
    ASSERT_NE(fromMemory, nullptr);
    // A request of zeros asks for the whole page at its own size.
    const brellin::DecodeRequest whole{};
    const Dib a = Decode(byPath, whole);
    const Dib b = Decode(fromMemory, whole);
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(a.block, b.block) << path;
    api().CloseImage(byPath);
    api().CloseImage(fromMemory);
  }
}

TEST_F(HostRoad, BufferWithoutBytesFallsBackToThePath) {
  // The pointer is not null but the size is 0. If the pointer alone chose the source, these bytes
  // would be parsed and the opening would fail.
  const uint8_t notAnImage[] = "not an image";
  const brellin::OpenRequest request{0, kOdd.c_str(), notAnImage, 0};
  void* handle = nullptr;
  ASSERT_EQ(api().OpenImage(&request, &handle), 0);
  api().CloseImage(handle);
}

TEST_F(HostRoad, UnreadableSourcesFailWithImageError) {
  const std::vector<uint8_t> garbage(200, 0x5A);
  std::vector<uint8_t> truncated = ReadBytes(kRoad);
  // The magic and header of a DDS file take 128 bytes, so this keeps a full header and 2 bytes of
  // pixel data: the refusal must come from the missing data.
  truncated.resize(130);
  // The requests hold only raw character pointers, so both paths need named strings that outlive
  // the loop.
  const std::string missing = kFixtures + "/dds/no_such_file.dds";
  const std::string notDds = kFixtures + "/README.md";
  const brellin::OpenRequest requests[] = {
      {0, nullptr, garbage.data(), static_cast<uint32_t>(garbage.size())},
      {0, nullptr, truncated.data(), static_cast<uint32_t>(truncated.size())},
      {0, missing.c_str(), nullptr, 0},
      {0, notDds.c_str(), nullptr, 0},
  };
  for (const brellin::OpenRequest& request : requests) {
    // Set again for each request, as every failed opening must leave the handle unwritten.
    void* handle = kUntouched;
    EXPECT_EQ(api().OpenImage(&request, &handle), -6);
    EXPECT_EQ(handle, kUntouched);
  }
}

// The host's interface has no room for the codec's reason; the debug log line carries it, from a
// buffer and from a path alike.
TEST_F(HostRoad, ARefusalsReasonReachesTheDebugLog) {
  std::vector<uint8_t> truncated = ReadBytes(kRoad);
  truncated.resize(2000);
  const std::string cut = ::testing::TempDir() + "brellin_cut_first_level_" + testing_support::ProcessTag() + ".dds";
  std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(truncated.data()), 2000);
  struct Case {
    brellin::OpenRequest request;
    std::string line;
  };
  const Case cases[] = {
      {{0, nullptr, truncated.data(), 2000}, "Brellin: cannot open the buffer: data too short: 32,896 bytes needed, 2,000 present\n"},
      {{0, cut.c_str(), nullptr, 0}, "Brellin: cannot open " + cut + ": data too short: 32,896 bytes needed, 2,000 present\n"},
  };
#if defined(_WIN32)
  _putenv_s("BRELLIN_DEBUG_LOG", "1");
#else
  setenv("BRELLIN_DEBUG_LOG", "1", 1);
#endif
  for (const Case& c : cases) {
    void* handle = kUntouched;
    ::testing::internal::CaptureStderr();
    const int32_t status = api().OpenImage(&c.request, &handle);
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, -6);
    EXPECT_EQ(logged, c.line);
  }
#if defined(_WIN32)
  _putenv_s("BRELLIN_DEBUG_LOG", "");
#else
  unsetenv("BRELLIN_DEBUG_LOG");
#endif
  std::remove(cut.c_str());
}

TEST_F(HostRoad, CroppedBlocksAreThoseRowsOfTheWholePage) {
  void* handle = OpenByPath(kOdd);
  ASSERT_NE(handle, nullptr);
  const Dib whole = Decode(handle, brellin::DecodeRequest{});
  ASSERT_EQ(whole.status, 0);
  // Header of 40 bytes plus 7 rows of 40, each with 39 bytes of pixels and one of padding.
  EXPECT_EQ(whole.block.size(), 40u + 40u * 7u);
  // Right and bottom are exclusive: the whole page, an 11 × 5 inset, a single column and a single
  // row.
  const brellin::HostRect crops[] = {{0, 0, 13, 7}, {1, 1, 12, 6}, {5, 0, 6, 7}, {0, 3, 13, 4}};
  for (const brellin::HostRect& r : crops) {
    const Dib crop = Decode(handle, brellin::DecodeRequest{1, 0, r, 0, 0});
    ASSERT_EQ(crop.status, 0);
    ASSERT_EQ(crop.width, r.right - r.left);
    ASSERT_EQ(crop.height, r.bottom - r.top);
    for (int32_t y = 0; y < crop.height; ++y) {
      // Only pixel bytes are compared, as row sizes differ: the 11-pixel crop has rows of 36 bytes
      // and the whole page rows of 40.
      EXPECT_EQ(std::memcmp(crop.Pixel(0, y), whole.Pixel(r.left, r.top + y), 3 * static_cast<size_t>(crop.width)), 0);
    }
  }
  // A rectangle reaching one pixel outside is refused, not clipped to the image.
  const Dib outside = Decode(handle, brellin::DecodeRequest{1, 0, brellin::HostRect{-1, 0, 13, 7}, 0, 0});
  EXPECT_EQ(outside.status, -6);
  EXPECT_TRUE(outside.block.empty());
  api().CloseImage(handle);
}

TEST_F(HostRoad, ExactPixelsOfAnUncompressedFile) {
  const std::string generated = kFixtures + "/generated/x8r8g8b8_7x5";
  const std::vector<uint8_t> expected = ReadBytes(generated + ".bgr");
  ASSERT_EQ(expected.size(), 7u * 5u * 3u);
  void* handle = OpenByPath(generated + ".dds");
  ASSERT_NE(handle, nullptr);
  const Dib dib = Decode(handle, brellin::DecodeRequest{});
  ASSERT_EQ(dib.status, 0);
  for (int32_t y = 0; y < 5; ++y) {
    // The expected file holds 21-byte rows, top first and unpadded, while the block has 24-byte
    // rows from the bottom up, so they are compared row by row.
    EXPECT_EQ(std::memcmp(dib.Pixel(0, y), expected.data() + 21 * y, 21), 0) << "row " << y;
  }
  api().CloseImage(handle);
}

// The host's blocks of the one-channel formats grey, the others' reading kept (the table the
// codec's sinks are held to).
TEST_F(HostRoad, OneChannelFormatsAreGreyAndTheTextureLibrarysReadingsKept) {
  std::vector<dds_test::ChannelCase> cases = dds_test::OneChannelCases();
  for (dds_test::ChannelCase& kept : dds_test::KeptReadingCases()) cases.push_back(kept);
  for (const dds_test::ChannelCase& c : cases) {
    SCOPED_TRACE(c.name);
    const brellin::OpenRequest request{0, nullptr, c.file.data(), static_cast<uint32_t>(c.file.size())};
    void* handle = nullptr;
    ASSERT_EQ(api().OpenImage(&request, &handle), 0);
    const Dib dib = Decode(handle, brellin::DecodeRequest{});
    ASSERT_EQ(dib.status, 0);
    for (int32_t x = 0; x < dib.width; ++x) {
      const uint8_t* rgba = c.rgba.data() + 4 * x;
      const uint8_t* bgr = dib.Pixel(x, 0);
      EXPECT_EQ((std::vector<uint8_t>{bgr[2], bgr[1], bgr[0]}), (std::vector<uint8_t>{rgba[0], rgba[1], rgba[2]}))
          << "pixel " << x;
    }
    api().CloseImage(handle);
  }
}

TEST_F(HostRoad, ThumbnailLineByLineIsEveryFourthPixel) {
  void* handle = OpenFromMemory(kRoad);
  ASSERT_NE(handle, nullptr);
  const Dib whole = Decode(handle, brellin::DecodeRequest{});
  ASSERT_EQ(whole.status, 0);
  const brellin::DecodeRequest request{0, 0, brellin::HostRect{}, 64, 64};
  brellin::ScaledDecodeInfo info{};
  ASSERT_EQ(api().PageDecodeStart(handle, &request, &info), 0);
  EXPECT_EQ(info.one, 1);
  // The decoded rectangle is in source pixels, so it stays 256 wide although 64 are delivered.
  EXPECT_EQ(info.decodedRect.right, 256);
  EXPECT_EQ(info.bitCount, 24);
  const uint8_t* first = nullptr;
  for (int32_t i = 0; i < 64; ++i) {
    brellin::LineRecord line{};
    ASSERT_EQ(api().PageDecodeStep(handle, &line), 0);
    ASSERT_EQ(line.lineIndex, i);
    ASSERT_EQ(line.lineCount, 64);
    if (i == 0) first = line.linePixels;
    EXPECT_EQ(line.linePixels, first + 192 * i) << "lines packed back to back";
    for (int32_t p = 0; p < 64; ++p) {
      ASSERT_EQ(std::memcmp(line.linePixels + 3 * p, whole.Pixel(4 * p, 4 * i), 3), 0) << p << "," << i;
    }
  }
  brellin::LineRecord after{};
  // Stepping past the last line is an error, yet the stop after it still succeeds.
  EXPECT_EQ(api().PageDecodeStep(handle, &after), -6);
  EXPECT_EQ(api().PageDecodeStop(handle), 0);
  EXPECT_EQ(api().PageDecodeStep(handle, &after), -6);

  // A crop at its own size is the crop of the whole page, unscaled; closing without a stop frees it.
  const brellin::DecodeRequest crop{1, 0, brellin::HostRect{10, 20, 74, 52}, 64, 32};
  // The same handle takes a new start once the previous one was stopped.
  ASSERT_EQ(api().PageDecodeStart(handle, &crop, &info), 0);
  for (int32_t i = 0; i < 32; ++i) {
    brellin::LineRecord line{};
    ASSERT_EQ(api().PageDecodeStep(handle, &line), 0);
    EXPECT_EQ(std::memcmp(line.linePixels, whole.Pixel(10, 20 + i), 64 * 3), 0) << i;
  }
  // 65536 × 65536 is 2^32, which wraps to 0 in 32-bit arithmetic, so a size check done in 32 bits
  // could let it through.
  const brellin::DecodeRequest absurd{0, 0, brellin::HostRect{}, 65536, 65536};
  EXPECT_EQ(api().PageDecodeStart(handle, &absurd, &info), -6);
  EXPECT_EQ(api().CloseImage(handle), 0);
}

// Set BRELLIN_WRITE_DIB_DIGESTS=1 to write the table from this build instead of checking it.
TEST_F(HostRoad, DibBlocksOfEveryFixtureMatchTheTable) {
  const std::vector<dib_digests::Row> rows = dib_digests::ComputeRows(api(), kFixtures);
  ASSERT_FALSE(rows.empty());
  const std::string table = dib_digests::TablePath(kFixtures);
  // Only the presence of the variable counts, so a value of 0 writes the table too.
  if (std::getenv("BRELLIN_WRITE_DIB_DIGESTS") != nullptr) {
    ASSERT_TRUE(dib_digests::WriteTable(table, rows));
    GTEST_SKIP() << "wrote " << rows.size() << " rows to " << table;
  }
  const std::vector<std::string> expected = dib_digests::ReadTable(table);
  ASSERT_FALSE(expected.empty()) << "no table at " << table;
  std::map<std::string, std::string> byKey;
  // A key that occurs twice keeps its last line; the count comparison at the end still uses all
  // lines read.
  for (const std::string& line : expected) byKey[dib_digests::KeyOf(line)] = line;
  for (const dib_digests::Row& row : rows) {
    const auto found = byKey.find(row.Key());
    // This has to stop the test, as found->second must not be read at the end of the map.
    ASSERT_NE(found, byKey.end()) << "not in the table: " << row.Key();
    EXPECT_EQ(row.Line(), found->second);
  }
  // The loop finds computed rows that the table lacks; the counts find table lines that were not
  // computed.
  EXPECT_EQ(rows.size(), expected.size()) << "the table names fixtures or crops this build does not see";
}

}  // namespace
