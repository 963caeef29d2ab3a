// Malformed files through the whole opening road (IDP_Init on the software backend, then
// IDP_OpenImage from memory and by path): one table, each row a valid template patched in one
// place. A refused file answers -6 and stores nothing; rows whose defect the reader deliberately
// tolerates (fields writers get wrong, counts beyond the one image it reads) must open. In a
// child process whose address space is capped 64 MiB above what it already uses, the table must
// answer exactly the same: a header that claims a huge image is refused before anything of its
// size is allocated, not by a failing allocation (-997); and a valid image whose surface does not
// fit under the cap answers -997.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "abi/entry_points.h"
#include "abi/status_code.h"
#include "dds/codec.h"
#include "tests/builders/dds_bytes.h"
#include "tests/support/process_tag.h"

namespace {

using brellin::dds::Outcome;
using dds_test::Bytes;
using dds_test::kAnyNumber;
using dds_test::Put32;

constexpr int32_t kOpens = brellin::Ok;
constexpr int32_t kRefused = brellin::ImageError;

// 8 x 8 DXT1: two rows of two 8-byte blocks after the 128-byte header.
Bytes Bc1Template() {
  Bytes file = dds_test::LegacyHeader(8, 8, dds_test::FourCcFormat(dds_test::FourCc("DXT1")));
  for (int i = 0; i < 32; ++i) file.push_back(uint8_t(i * 37 + 11));
  return file;
}

// 4 x 4 A8R8G8B8.
Bytes RgbTemplate() {
  Bytes file = dds_test::LegacyHeader(
      4, 4, dds_test::MaskFormat(dds_test::kPfRgb | dds_test::kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000));
  for (int i = 0; i < 64; ++i) file.push_back(uint8_t(i * 13 + 5));
  return file;
}

// 8 x 8 BC1 behind a DX10 header (format 71).
Bytes Dx10Template() {
  Bytes file = dds_test::Dx10Header(8, 8, 71);
  for (int i = 0; i < 32; ++i) file.push_back(uint8_t(i * 29 + 3));
  return file;
}

Bytes Patched(Bytes file, std::initializer_list<std::pair<size_t, uint32_t>> fields) {
  for (const auto& field : fields) {
    // Every field lies in the template's header; the guard also keeps the compiler sure of it.
    if (field.first + 4 > file.size()) continue;
    Put32(file, field.first, field.second);
  }
  return file;
}

Bytes Cut(Bytes file, size_t size) {
  file.resize(size);
  return file;
}

// What the entry points answer, and the codec's reason for it (with the numbers where the row
// knows them), so a row passes only for its own defect.
struct Row {
  const char* name;
  Bytes file;
  int32_t expected;
  Outcome code;
  uint64_t needed = kAnyNumber;
  uint64_t present = kAnyNumber;
};

std::vector<Row> Table() {
  using namespace dds_test;
  const Bytes bc1 = Bc1Template();
  const Bytes rgb = RgbTemplate();
  const Bytes dx10 = Dx10Template();
  const uint32_t kCubeMap = 0x200, kVolume = 0x200000;
  const uint64_t kHeader = kLegacyHeaderBytes, kSide = 16384;
  return {
      {"the valid BC1 template", bc1, kOpens, Outcome::kOk},
      {"the valid RGB template", rgb, kOpens, Outcome::kOk},
      {"the valid DX10 template", dx10, kOpens, Outcome::kOk},

      {"wrong magic", Patched(bc1, {{0, FourCc("DDS!")}}), kRefused, Outcome::kBadMagic},
      {"width 0", Patched(bc1, {{kWidthAt, 0}}), kRefused, Outcome::kZeroSize},
      {"height 0", Patched(bc1, {{kHeightAt, 0}}), kRefused, Outcome::kZeroSize},
      {"width 0x7fffffff", Patched(bc1, {{kWidthAt, 0x7FFFFFFF}}), kRefused, Outcome::kOverLimits, kSide,
       0x7FFFFFFF},
      {"width 0xffffffff", Patched(bc1, {{kWidthAt, 0xFFFFFFFF}}), kRefused, Outcome::kOverLimits, kSide,
       0xFFFFFFFF},
      {"one past the largest side", Patched(bc1, {{kWidthAt, 16385}, {kHeightAt, 4}}), kRefused,
       Outcome::kOverLimits, kSide, kSide + 1},
      // w * h * 4 is 2^32, 0 in 32 bits.
      {"32768 x 32768 RGB", Patched(rgb, {{kWidthAt, 32768}, {kHeightAt, 32768}}), kRefused, Outcome::kOverLimits,
       kSide, 32768},
      // Within every cap, so only the missing data refuses it: before the 1 GiB surface exists.
      {"16384 x 16384 RGB without its data", Patched(rgb, {{kWidthAt, 16384}, {kHeightAt, 16384}}), kRefused,
       Outcome::kDataTooShort, kHeader + kSide * kSide * 4, rgb.size()},
      {"16384 x 16384 BC1 without its data", Patched(bc1, {{kWidthAt, 16384}, {kHeightAt, 16384}}), kRefused,
       Outcome::kDataTooShort, kHeader + kSide * kSide / 2, bc1.size()},
      {"a huge volume's slices without their data",
       Patched(rgb, {{kWidthAt, 4096}, {kHeightAt, 4096}, {kDepthAt, 4096}, {kFlagsAt, 0x801007}, {kCaps2At, kVolume}}),
       kRefused, Outcome::kDataTooShort, kHeader + uint64_t{4096} * 4096 * 4, rgb.size()},

      {"truncated inside the header", Cut(bc1, 64), kRefused, Outcome::kHeaderTooShort, kHeader, 64},
      {"the magic alone", Cut(bc1, 4), kRefused, Outcome::kHeaderTooShort, kHeader, 4},
      {"the header alone", Cut(bc1, kLegacyHeaderBytes), kRefused, Outcome::kDataTooShort, bc1.size(), kHeader},
      {"truncated inside the first block row", Cut(bc1, kLegacyHeaderBytes + 8), kRefused, Outcome::kDataTooShort,
       bc1.size(), kHeader + 8},
      {"truncated in the last block row", Cut(bc1, bc1.size() - 1), kRefused, Outcome::kDataTooShort, bc1.size(),
       bc1.size() - 1},
      {"truncated in the last pixel row", Cut(rgb, rgb.size() - 1), kRefused, Outcome::kDataTooShort, rgb.size(),
       rgb.size() - 1},
      {"DX10 extension cut short", Cut(dx10, kLegacyHeaderBytes + 10), kRefused, Outcome::kHeaderTooShort,
       kDx10HeaderBytes, kHeader + 10},
      {"DX10 data cut short", Cut(dx10, dx10.size() - 1), kRefused, Outcome::kDataTooShort, dx10.size(),
       dx10.size() - 1},

      {"unknown FourCC", Patched(bc1, {{kFourCcAt, FourCc("ABCD")}}), kRefused, Outcome::kUnsupportedFormat},
      {"FourCC 0 with the FourCC flag only", Patched(bc1, {{kFourCcAt, 0}}), kRefused, Outcome::kUnsupportedFormat},
      {"DXGI format 0", Patched(dx10, {{kDxgiFormatAt, 0}}), kRefused, Outcome::kUnsupportedFormat},
      {"DXGI format 0xffffffff", Patched(dx10, {{kDxgiFormatAt, 0xFFFFFFFF}}), kRefused,
       Outcome::kUnsupportedFormat},
      {"P8 without its palette",
       Cut(Patched(rgb, {{kPixelFlagsAt, kPfPalette8},
                         {kBitCountAt, 8},
                         {kRedMaskAt, 0},
                         {kGreenMaskAt, 0},
                         {kBlueMaskAt, 0},
                         {kAlphaMaskAt, 0}}),
           kLegacyHeaderBytes + 16 + 1000),
       kRefused, Outcome::kDataTooShort, kHeader + 1024 + 16, kHeader + 16 + 1000},
      {"overlapping red and green masks", Patched(rgb, {{kRedMaskAt, 0xFFFF00}, {kGreenMaskAt, 0xFFFF}}), kRefused,
       Outcome::kInconsistentMasks},
      {"a mask overlapping alpha", Patched(rgb, {{kBlueMaskAt, 0xFF0000FF}}), kRefused, Outcome::kInconsistentMasks},
      {"all masks zero", Patched(rgb, {{kRedMaskAt, 0}, {kGreenMaskAt, 0}, {kBlueMaskAt, 0}, {kAlphaMaskAt, 0}}),
       kRefused, Outcome::kUnsupportedFormat},
      {"a mask beyond the bit count", Patched(rgb, {{kBitCountAt, 16}}), kRefused, Outcome::kInconsistentMasks},
      {"a mask in two runs", Patched(rgb, {{kRedMaskAt, 0xF0F000}}), kRefused, Outcome::kInconsistentMasks},
      {"bit count 0", Patched(rgb, {{kBitCountAt, 0}}), kRefused, Outcome::kUnsupportedFormat},
      {"bit count 7",
       Patched(rgb, {{kBitCountAt, 7}, {kRedMaskAt, 0x70}, {kGreenMaskAt, 0xC}, {kBlueMaskAt, 0x3}, {kAlphaMaskAt, 0}}),
       kRefused, Outcome::kUnsupportedFormat},
      {"no pixel-format flags", Patched(rgb, {{kPixelFlagsAt, 0}}), kRefused, Outcome::kUnsupportedFormat},

      // Tolerated on purpose: the reader takes mip level 0 of the first face, slice or item, and
      // ignores the size fields that writers fill wrongly. Each of these holds that image whole.
      {"header size 100", Patched(bc1, {{kSizeAt, 100}}), kOpens, Outcome::kOk},
      {"pixel-format size 0", Patched(bc1, {{kPixelSizeAt, 0}}), kOpens, Outcome::kOk},
      {"pitch 0xffffffff", Patched(bc1, {{kPitchAt, 0xFFFFFFFF}, {kFlagsAt, 0x100F}}), kOpens, Outcome::kOk},
      {"linear size 1", Patched(bc1, {{kPitchAt, 1}, {kFlagsAt, 0x81007}}), kOpens, Outcome::kOk},
      {"mip count 255", Patched(bc1, {{kMipCountAt, 255}, {kFlagsAt, 0x21007}}), kOpens, Outcome::kOk},
      {"mip count 0xffffffff", Patched(bc1, {{kMipCountAt, 0xFFFFFFFF}, {kFlagsAt, 0x21007}}), kOpens, Outcome::kOk},
      {"cube map flag without faces", Patched(bc1, {{kCaps2At, kCubeMap}}), kOpens, Outcome::kOk},
      {"all six faces declared, one present", Patched(bc1, {{kCaps2At, kCubeMap | 0xFC00}}), kOpens, Outcome::kOk},
      {"volume of depth 0xffffffff", Patched(rgb, {{kDepthAt, 0xFFFFFFFF}, {kFlagsAt, 0x801007}, {kCaps2At, kVolume}}),
       kOpens, Outcome::kOk},
      {"DX10 array size 0", Patched(dx10, {{kArraySizeAt, 0}}), kOpens, Outcome::kOk},
      {"DX10 array size 0xffffffff", Patched(dx10, {{kArraySizeAt, 0xFFFFFFFF}}), kOpens, Outcome::kOk},
  };
}

// The status of opening one file from memory or, when path is given, by path; the output
// location must be untouched on failure. A handle opened is closed.
int32_t OpenStatus(const Bytes& file, const std::string* path, std::string* fault) {
  void* const untouched = reinterpret_cast<void*>(uintptr_t{0x5A5A5A5A});
  void* handle = untouched;
  brellin::OpenRequest request{};
  if (path != nullptr) {
    request.path = path->c_str();
  } else {
    request.data = file.data();
    request.dataSize = static_cast<uint32_t>(file.size());
  }
  const int32_t status = IDP_OpenImage(&request, &handle);
  if (status == brellin::Ok) {
    if (handle == untouched || handle == nullptr) *fault = "opened without storing a handle";
    brellin::ImageInfo info{};
    if (IDP_GetImageInfo(handle, &info) != 0 || info.width <= 0 || info.height <= 0) *fault = "no image information";
    IDP_CloseImage(handle);
  } else if (handle != untouched) {
    *fault = "a failed opening stored something";
  }
  return status;
}

// Named after the process: the suites run side by side (ctest -j, other checkouts) in one
// temporary folder, and must not open or remove each other's files.
std::string WriteTemporary(const Bytes& file, int index) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("brellin_bad_input_" + testing_support::ProcessTag() + "_" + std::to_string(index) + ".dds");
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  return path.string();
}

// Every row from both sources; the differences from the table, one line each.
std::vector<std::string> RunTable() {
  std::vector<std::string> mismatches;
  const std::vector<Row> rows = Table();
  brellin::InitRecord record{};
  if (IDP_Init(&record) != 0) return {"IDP_Init failed"};
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    const std::string path = WriteTemporary(row.file, int(i));
    for (const std::string* source : {static_cast<const std::string*>(nullptr), &path}) {
      std::string fault;
      const int32_t status = OpenStatus(row.file, source, &fault);
      const char* from = source == nullptr ? "memory" : "path";
      if (status != row.expected) {
        mismatches.push_back(std::string(row.name) + " (" + from + "): " + std::to_string(status) + ", expected " +
                             std::to_string(row.expected));
      }
      if (!fault.empty()) mismatches.push_back(std::string(row.name) + " (" + from + "): " + fault);
    }
    std::filesystem::remove(path);
  }
  IDP_Free();
  return mismatches;
}

TEST(BadInput, EachRowIsRefusedOrToleratedAsItsDefectDeserves) {
  for (const std::string& mismatch : RunTable()) ADD_FAILURE() << mismatch;
}

// The same bytes straight to the codec: ReadInfo and Decode give the row's reason.
TEST(BadInput, EachRowIsRefusedForItsOwnReason) {
  for (const Row& row : Table()) {
    SCOPED_TRACE(row.name);
    brellin::dds::TextureInfo info{};
    const brellin::dds::Status read = brellin::dds::ReadInfo(row.file.data(), row.file.size(), row.file.size(), &info);
    // A sink of the image's size when there is one; a refused file never reaches it.
    const uint32_t width = read.ok() ? info.width : 1, height = read.ok() ? info.height : 1;
    std::vector<uint8_t> pixels(size_t{width} * height * 4);
    const brellin::dds::PixelSink sink{pixels.data(), static_cast<ptrdiff_t>(width) * 4, width, height,
                                       brellin::dds::PixelLayout::kBgrx};
    const brellin::dds::Status decoded =
        brellin::dds::Decode(row.file.data(), row.file.size(), brellin::dds::Subresource{}, sink);
    for (const brellin::dds::Status& status : {read, decoded}) {
      EXPECT_EQ(brellin::dds::StatusName(status.code), std::string(brellin::dds::StatusName(row.code)));
      if (row.needed != kAnyNumber) {
        EXPECT_EQ(status.needed, row.needed);
      }
      if (row.present != kAnyNumber) {
        EXPECT_EQ(status.present, row.present);
      }
    }
    EXPECT_EQ(row.code == Outcome::kOk, row.expected == kOpens);
  }
}

#if !defined(_WIN32)

#if defined(__SANITIZE_ADDRESS__)
#define BRELLIN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRELLIN_ADDRESS_SANITIZER 1
#endif
#endif

#if !defined(BRELLIN_ADDRESS_SANITIZER)
// The process's current address-space size, from /proc.
uint64_t AddressSpaceBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}
#endif

TEST(BadInput, UnderA64MiBCapTheTableAnswersTheSameAndAnUnallocatableSurfaceAnswers997) {
#if defined(BRELLIN_ADDRESS_SANITIZER)
  GTEST_SKIP() << "the address sanitizer's reserved shadow makes an address-space cap meaningless";
#else
  constexpr uint64_t kHeadroom = uint64_t{64} << 20;
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Allocations of a few hundred KiB and more are mappings of their own: one of 64 MiB or more
    // cannot be had below this cap, and fails where it is made.
    // Valid, with all its data (8 MiB, made before the cap), but its 64 MiB surface cannot fit.
    Bytes large = Patched(Bc1Template(), {{dds_test::kWidthAt, 4096}, {dds_test::kHeightAt, 4096}});
    large.resize(dds_test::kLegacyHeaderBytes + size_t{1024} * 1024 * 8, 0x55);
    const uint64_t used = AddressSpaceBytes();
    const rlimit cap{rlim_t(used + kHeadroom), rlim_t(used + kHeadroom)};
    if (used == 0 || setrlimit(RLIMIT_AS, &cap) != 0) _exit(100);
    // A probe proves the cap holds.
    void* probe = std::malloc(size_t{kHeadroom});
    if (probe != nullptr) _exit(101);
    std::vector<std::string> mismatches = RunTable();
    brellin::InitRecord record{};
    std::string fault;
    if (IDP_Init(&record) != 0) {
      mismatches.push_back("IDP_Init failed");
    } else {
      const int32_t status = OpenStatus(large, nullptr, &fault);
      if (status != brellin::DisplayDeviceError) {
        mismatches.push_back("a surface that cannot be allocated: " + std::to_string(status) + ", expected -997");
      }
      if (!fault.empty()) mismatches.push_back("a surface that cannot be allocated: " + fault);
      IDP_Free();
    }
    for (const std::string& mismatch : mismatches) std::fprintf(stderr, "under the cap: %s\n", mismatch.c_str());
    std::fflush(stderr);
    _exit(mismatches.empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
  EXPECT_NE(WEXITSTATUS(status), 100) << "could not read or set the address-space limit";
  EXPECT_NE(WEXITSTATUS(status), 101) << "the cap did not hold";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the table answered differently under the cap (see above)";
#endif
}

#endif  // !_WIN32

}  // namespace
