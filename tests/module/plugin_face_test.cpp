// The plug-in's face as the host sees it: the module loaded by file name, entry points resolved by
// name and called through __stdcall pointers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/plugin_loader.h"
#include "tests/support/module_path.h"
#include "tests/support/stack_probe.h"

namespace {

// Checks the answers of the entry points byte by byte, and how many stack bytes the calls remove.
// The tests share one plug-in and depend on their order: the first sees it before Init, the second
// calls Init, and the later ones expect the format ID and metadata that hold from then on. A later
// test run alone would meet the state before Init. Outputs are filled with marker values
// beforehand, so that a write where none is allowed can be seen.
class PluginFace : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plugin = new host::LoadedPlugin;
    std::string error;
    ASSERT_TRUE(plugin->Load(BRELLIN_MODULE_PATH, &error)) << error;
  }
  static void TearDownTestSuite() {
    // Free is called through the loaded module, so it has to come before the delete.
    plugin->api().Free();
    delete plugin;
    plugin = nullptr;
  }
  const host::PluginApi& api() { return plugin->api(); }
  static host::LoadedPlugin* plugin;
};
host::LoadedPlugin* PluginFace::plugin = nullptr;

constexpr uint32_t kDds0 = 0x30534444;

// Runs first (gtest keeps declaration order): everything that must hold before IDP_Init.
TEST_F(PluginFace, BeforeInitTheFormatIdIsZero) {
  brellin::PluginInfo* info = nullptr;
  ASSERT_EQ(api().GetPlugInInfo(&info), 0);
  // The record can already be fetched, but its format ID is still 0.
  EXPECT_EQ(info->formats[0].formatId, 0u);

  int32_t count = -1;
  const void* identifiers = reinterpret_cast<const void*>(0x1234);
  // The ID asked for is compared with the current one. Before Init that is 0, so asking for 0
  // finds one identifier and asking for the later ID finds none.
  EXPECT_EQ(api().GetSupportedMetadata(0, &count, &identifiers), 0);
  EXPECT_EQ(count, 1);
  count = -1;
  const void* untouched = reinterpret_cast<const void*>(0x1234);
  EXPECT_EQ(api().GetSupportedMetadata(kDds0, &count, &untouched), 0);
  EXPECT_EQ(count, 0);
  // With a count of 0 the pointer is left as it was, so a host must look at the count first.
  EXPECT_EQ(untouched, reinterpret_cast<const void*>(0x1234));
}

TEST_F(PluginFace, InitWritesExactlyItsThreeFields) {
  // The buffer goes well past the last field, so that a write beyond it changes a marker byte.
  std::vector<uint8_t> record(256, 0xAB);
  const int32_t status = api().Init(reinterpret_cast<brellin::InitRecord*>(record.data()));
  // Whether the display context could be built depends on the machine; the record never does.
  EXPECT_TRUE(status == 0 || status == -999) << status;

  std::vector<uint8_t> expected(256, 0xAB);
  const int32_t one = 1;
  std::memcpy(expected.data(), &one, 4);
  // The 5 and 19 bytes copied include the terminating NULs. Bytes 9 to 43 and those from 63 on
  // must keep 0xAB: the rest of a text field is not cleared.
  std::memcpy(expected.data() + 4, "Vell", 5);
  std::memcpy(expected.data() + 44, "Brellin for acdsee", 19);
  EXPECT_EQ(record, expected);
}

TEST_F(PluginFace, PluginInfoRecordsAfterInit) {
  brellin::PluginInfo* first = nullptr;
  ASSERT_EQ(api().GetPlugInInfo(&first), 0);
  brellin::PluginInfo* info = first;

  // The host scribbles; the next call restores every field but the first, at the same address.
  std::memset(reinterpret_cast<uint8_t*>(info) + 4, 0x5A, 56 + 80);
  // Bytes 4 to 139 were overwritten: the rest of the 60-byte record and the 80-byte format entry
  // behind it. That includes the formats pointer, which this call must set again.
  ASSERT_EQ(api().GetPlugInInfo(&info), 0);
  ASSERT_EQ(info, first);

  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(info);
  EXPECT_EQ(info->value100, 100);
  EXPECT_STREQ(info->pluginName, "Brellin");
  EXPECT_EQ(info->iconGroupId, 101);
  EXPECT_EQ(info->formatCount, 1);
  // Stops the test on a wrong pointer, as everything below reads through it.
  ASSERT_EQ(reinterpret_cast<const uint8_t*>(info->formats), bytes + 60);

  const brellin::FormatEntry& format = info->formats[0];
  EXPECT_EQ(format.value16, 16);
  EXPECT_EQ(format.formatId, kDds0);
  EXPECT_STREQ(format.formatName, "DDS");
  EXPECT_STREQ(format.extension, "DDS");
  // Compares all 8 bytes, since a string comparison would stop at the first NUL and miss what
  // follows it.
  EXPECT_EQ(std::memcmp(format.extensionText, "DDS\0\0\0\0\0", 8), 0);
  EXPECT_STREQ(format.extensionCopy, "DDS");
  EXPECT_EQ(format.flags, 0x10101010u);
  EXPECT_EQ(format.iconGroupId, 101);
  // The space before the NUL belongs to the expected text: 10 characters and the NUL make 11
  // bytes.
  EXPECT_EQ(std::memcmp(format.mimeType, "image/dds \0", 11), 0);
}

TEST_F(PluginFace, SupportedMetadataAfterInit) {
  int32_t count = -1;
  const void* identifiers = nullptr;
  ASSERT_EQ(api().GetSupportedMetadata(kDds0, &count, &identifiers), 0);
  ASSERT_EQ(count, 1);
  const uint8_t expected[16] = {0xeb, 0xda, 0xf9, 0xa2, 0x29, 0x53, 0x2b, 0x46,
                                0x91, 0x30, 0x47, 0x44, 0x4d, 0x0c, 0x66, 0x4f};
  EXPECT_EQ(std::memcmp(identifiers, expected, 16), 0);

  // 0 matched before Init and must not any more; the last value differs from the real ID in its
  // lowest bit only.
  for (uint32_t other : {0u, 1u, 0x30534445u}) {
    count = -1;
    // The address of count serves as a marker that the call has no reason to return.
    const void* untouched = &count;
    EXPECT_EQ(api().GetSupportedMetadata(other, &count, &untouched), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(untouched, &count);
  }
}

TEST_F(PluginFace, ErrorMessagesAreExactCodePage936Bytes) {
  // The length leaves out the NUL. It is given separately because the texts are compared as raw
  // bytes.
  struct Case {
    int32_t code;
    const char* bytes;
    size_t length;
  };
  const Case cases[] = {
      {-999, "\xb2\xe5\xbc\xfe\xb3\xf5\xca\xbc\xbb\xaf\xcf\xd4\xca\xbe\xc9\xe8\xb1\xb8\xca\xa7\xb0\xdc", 22},
      {-998, "\xb2\xe5\xbc\xfe\xbb\xb9\xce\xb4\xb3\xf5\xca\xbc\xbb\xaf", 14},
      {-997, "\xcf\xd4\xca\xbe\xc9\xe8\xb1\xb8\xb3\xf6\xb4\xed", 12},
  };
  for (const Case& c : cases) {
    std::vector<char> buffer(64, '\x7f');
    // The last argument is a junk value here and 0 in the loop below; neither changes what is
    // expected.
    ASSERT_EQ(api().GetError(c.code, buffer.data(), 0xDEADBEEF), 0) << c.code;
    EXPECT_EQ(std::memcmp(buffer.data(), c.bytes, c.length), 0) << c.code;
    EXPECT_EQ(buffer[c.length], '\0') << c.code;
    EXPECT_EQ(buffer[c.length + 1], '\x7f') << "wrote past the NUL for " << c.code;
  }
  // -996 and -1000 lie just outside the three known codes. The smallest integer is written as a
  // subtraction because 2147483648 does not fit a 32-bit int.
  for (int32_t code : {0, -1, -2, -3, -6, -7, -996, -1000, 2147483647, -2147483647 - 1}) {
    std::vector<char> buffer(64, '\x7f');
    EXPECT_EQ(api().GetError(code, buffer.data(), 0), -2) << code;
    // An unknown code must leave the buffer alone, without even a NUL at its start.
    EXPECT_EQ(buffer, std::vector<char>(64, '\x7f')) << code;
  }
}

TEST_F(PluginFace, FixedAnswersReturnZeroAndPopExactlyTheirArguments) {
  struct Case {
    const char* name;
    const void* function;
    int32_t arguments;
  };
  const host::PluginApi& a = api();
  const Case cases[] = {
      {"IDP_IsAutoRotated", reinterpret_cast<const void*>(a.IsAutoRotated), 1},
      {"IDP_Help", reinterpret_cast<const void*>(a.Help), 3},
      {"IDP_CreateView", reinterpret_cast<const void*>(a.CreateView), 1},
      {"IDP_PreTranslateMessage", reinterpret_cast<const void*>(a.PreTranslateMessage), 2},
      {"IDP_ErrorHandler", reinterpret_cast<const void*>(a.ErrorHandler), 1},
      {"IDP_FormatInfoChanged", reinterpret_cast<const void*>(a.FormatInfoChanged), 1},
      {"IDP_GetMetadataList", reinterpret_cast<const void*>(a.GetMetadataList), 5},
  };
  // Five values cover the longest argument list. They are not valid pointers, so these functions
  // must answer without following them.
  const uint32_t junk[5] = {0xFFFFFFFF, 0, 0x80000000, 12345, 0xDEADBEEF};
  for (const Case& c : cases) {
    const testing_support::ProbedCall call = testing_support::CallAndProbeStack(c.function, junk, c.arguments);
    EXPECT_EQ(call.result, 0) << c.name;
    // With __stdcall the called function removes its arguments, 4 bytes each, so three arguments
    // pop 12. A wrong count would leave the host's stack pointer shifted after the call.
    EXPECT_EQ(call.bytesPopped, 4 * c.arguments) << c.name;
  }
}

TEST_F(PluginFace, EveryEntryPointPopsItsArguments) {
  // Entry points with state, called the way a careless host might: null handles only.
  std::vector<uint8_t> scratch(256, 0);
  // The second argument is real memory, because several of these calls take an output pointer
  // there. Where a number is expected, the address simply serves as one.
  const uint32_t noHandle[5] = {0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(scratch.data())), 0, 0, 0};
  struct Case {
    const char* name;
    const void* function;
    int32_t arguments;
  };
  const host::PluginApi& a = api();
  const Case cases[] = {
      {"IDP_CloseImage", reinterpret_cast<const void*>(a.CloseImage), 1},
      {"IDP_GetImageInfo", reinterpret_cast<const void*>(a.GetImageInfo), 2},
      {"IDP_GetPageInfo", reinterpret_cast<const void*>(a.GetPageInfo), 3},
      {"IDP_PageDecode", reinterpret_cast<const void*>(a.PageDecode), 3},
      {"IDP_PageDecodeStart", reinterpret_cast<const void*>(a.PageDecodeStart), 3},
      {"IDP_PageDecodeStep", reinterpret_cast<const void*>(a.PageDecodeStep), 2},
      {"IDP_PageDecodeStop", reinterpret_cast<const void*>(a.PageDecodeStop), 1},
  };
  for (const Case& c : cases) {
    // Only the popped bytes are checked; the result of a call with a null handle is left open
    // here.
    EXPECT_EQ(testing_support::CallAndProbeStack(c.function, noHandle, c.arguments).bytesPopped, 4 * c.arguments)
        << c.name;
  }
}

}  // namespace
