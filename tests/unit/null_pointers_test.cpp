// Every entry point that reads or writes through a pointer, given a null one where it needs it,
// in a plug-in with an image open and a scaled decode running: it answers its code and does
// nothing else, so the image, the decode and every record it was given stay as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "abi/entry_points.h"
#include "image/image_handle.h"
#include "plugin/identity.h"
#include "tests/support/scripted_platform.h"
#include "tests/unit/scripted_image.h"

namespace {

using brellin::DecodeRequest;
using brellin::ImageHandle;
using brellin::LineRecord;
using testing_support::ScriptedImages;

constexpr size_t kRecordBytes = 64;
constexpr uint8_t kFill = 0xAB;

const brellin::OpenRequest kOpen{0, "scripted.dds", nullptr, 0};
const DecodeRequest kRequest{0, 0, brellin::HostRect{}, 4, 4};

template <typename Record>
Record* As(uint8_t* bytes) {
  return reinterpret_cast<Record*>(bytes);
}

struct Case {
  const char* call;
  int32_t expected;
  // The image's handle and a record of kRecordBytes filled with kFill, for the pointers given.
  int32_t (*run)(void* handle, uint8_t* record);
};

const Case kCases[] = {
    {"IDP_Init(null)", -6, [](void*, uint8_t*) { return IDP_Init(nullptr); }},
    {"IDP_GetPlugInInfo(null)", -6, [](void*, uint8_t*) { return IDP_GetPlugInInfo(nullptr); }},
    {"IDP_GetError(-999, null)", -6, [](void*, uint8_t*) { return IDP_GetError(-999, nullptr, 0); }},
    {"IDP_GetError(-997, null)", -6, [](void*, uint8_t*) { return IDP_GetError(-997, nullptr, 0); }},
    // No message, so no buffer is needed.
    {"IDP_GetError(-6, null)", -2, [](void*, uint8_t*) { return IDP_GetError(-6, nullptr, 0); }},
    {"IDP_OpenImage(null, handle)", -6, [](void*, uint8_t* r) { return IDP_OpenImage(nullptr, As<void*>(r)); }},
    {"IDP_OpenImage(request, null)", -6, [](void*, uint8_t*) { return IDP_OpenImage(&kOpen, nullptr); }},
    {"IDP_CloseImage(null)", 0, [](void*, uint8_t*) { return IDP_CloseImage(nullptr); }},
    {"IDP_GetImageInfo(null, info)", -7,
     [](void*, uint8_t* r) { return IDP_GetImageInfo(nullptr, As<brellin::ImageInfo>(r)); }},
    {"IDP_GetImageInfo(handle, null)", -6, [](void* h, uint8_t*) { return IDP_GetImageInfo(h, nullptr); }},
    {"IDP_GetPageInfo(null, 0, info)", -7,
     [](void*, uint8_t* r) { return IDP_GetPageInfo(nullptr, 0, As<brellin::PageInfo>(r)); }},
    {"IDP_GetPageInfo(handle, 0, null)", -6, [](void* h, uint8_t*) { return IDP_GetPageInfo(h, 0, nullptr); }},
    {"IDP_PageDecode(null, request, result)", -6,
     [](void*, uint8_t* r) { return IDP_PageDecode(nullptr, &kRequest, As<brellin::DecodeResult>(r)); }},
    {"IDP_PageDecode(handle, null, result)", -6,
     [](void* h, uint8_t* r) { return IDP_PageDecode(h, nullptr, As<brellin::DecodeResult>(r)); }},
    {"IDP_PageDecode(handle, request, null)", -6,
     [](void* h, uint8_t*) { return IDP_PageDecode(h, &kRequest, nullptr); }},
    {"IDP_PageDecodeStart(null, request, info)", -6,
     [](void*, uint8_t* r) { return IDP_PageDecodeStart(nullptr, &kRequest, As<brellin::ScaledDecodeInfo>(r)); }},
    {"IDP_PageDecodeStart(handle, null, info)", -6,
     [](void* h, uint8_t* r) { return IDP_PageDecodeStart(h, nullptr, As<brellin::ScaledDecodeInfo>(r)); }},
    {"IDP_PageDecodeStart(handle, request, null)", -6,
     [](void* h, uint8_t*) { return IDP_PageDecodeStart(h, &kRequest, nullptr); }},
    {"IDP_PageDecodeStep(null, line)", -6, [](void*, uint8_t* r) { return IDP_PageDecodeStep(nullptr, As<LineRecord>(r)); }},
    {"IDP_PageDecodeStep(handle, null)", -6, [](void* h, uint8_t*) { return IDP_PageDecodeStep(h, nullptr); }},
    {"IDP_PageDecodeStop(null)", 0, [](void*, uint8_t*) { return IDP_PageDecodeStop(nullptr); }},
    {"IDP_GetSupportedMetadata(DDS0, null, identifiers)", -6,
     [](void*, uint8_t* r) { return IDP_GetSupportedMetadata(brellin::kDdsFormatId, nullptr, As<const void*>(r)); }},
    {"IDP_GetSupportedMetadata(DDS0, count, null)", -6,
     [](void*, uint8_t* r) { return IDP_GetSupportedMetadata(brellin::kDdsFormatId, As<int32_t>(r), nullptr); }},
};

TEST(NullPointers, EachAnswersItsCodeAndLeavesEverythingAsItWas) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.call);
    ScriptedImages session;
    ASSERT_EQ(session.initStatus, 0);
    ImageHandle* handle = session.Open(8, 8);
    ASSERT_NE(handle, nullptr);
    brellin::ScaledDecodeInfo info{};
    ASSERT_EQ(IDP_PageDecodeStart(handle, &kRequest, &info), 0);
    LineRecord line{};
    ASSERT_EQ(IDP_PageDecodeStep(handle, &line), 0);
    const std::vector<std::string> callsBefore = session.platform.calls;
    const uint8_t* buffer = handle->scaled.lineBuffer;

    std::vector<uint8_t> record(kRecordBytes, kFill);
    EXPECT_EQ(c.run(handle, record.data()), c.expected);
    EXPECT_EQ(record, std::vector<uint8_t>(kRecordBytes, kFill)) << "a record given was written";
    EXPECT_EQ(session.platform.calls, callsBefore) << "the platform was called";
    EXPECT_EQ(brellin::CurrentFormatId(), brellin::kDdsFormatId);

    // The running decode goes on where it was, and the image still decodes.
    EXPECT_EQ(handle->scaled.lineBuffer, buffer);
    ASSERT_EQ(IDP_PageDecodeStep(handle, &line), 0);
    EXPECT_EQ(line.lineIndex, 1);
    brellin::ImageInfo imageInfo{};
    EXPECT_EQ(IDP_GetImageInfo(handle, &imageInfo), 0);
    EXPECT_EQ(imageInfo.width, 8);
    IDP_CloseImage(handle);
    EXPECT_EQ(session.platform.liveGlobalBlocks, 0);
    EXPECT_EQ(session.platform.liveObjects, session.startObjects);
  }
}

// Identifiers are stored only for the plug-in's own format, so for any other none are needed.
TEST(NullPointers, MetadataOfAnotherFormatNeedsNoIdentifiers) {
  ScriptedImages session;
  int32_t count = -1;
  EXPECT_EQ(IDP_GetSupportedMetadata(brellin::kDdsFormatId + 1, &count, nullptr), 0);
  EXPECT_EQ(count, 0);
}

}  // namespace
