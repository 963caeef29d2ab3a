// Opening, information and closing, driven by the scripted platform so that every failure of
// the opening can be reached and every object it makes counted.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "abi/entry_points.h"
#include "graphics/display_context.h"
#include "graphics/hresult.h"
#include "image/image_handle.h"
#include "plugin/identity.h"
#include "tests/support/scripted_platform.h"
#include "tests/unit/scripted_image.h"

// Out-of-memory for the handle: while armed, the nothrow form of operator new answers null.
// Everything else goes to the ordinary operator new, so a sanitizer still pairs it with delete.
namespace {
// Read by the replaced operator new below, so it reaches each nothrow allocation in the program
// while set; keep it set for the one call under test.
bool failNothrowNew = false;
}
// Replaces the library's nothrow form for the whole test program, not just for this file, so no
// other source linked into it may define the same operator.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (failNothrowNew) return nullptr;
  // The ordinary form reports failure by throwing, and an exception leaving this noexcept function
  // would end the program; it becomes the null that nothrow callers expect.
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

using brellin::ImageHandle;
using brellin::graphics::kFail;
using brellin::graphics::kInvalidCall;
using brellin::graphics::kInvalidData;
using brellin::graphics::kOutOfMemory;
using testing_support::ScriptedImages;
using testing_support::ScriptedPlatform;

// A value that is neither null nor a real handle, so an opening that fails but clears or sets the
// output is noticed. It is compared, never dereferenced.
void* const kUntouched = reinterpret_cast<void*>(0x5EEDu);
// Eight bytes are enough because the scripted platform does not decode them: the openings from
// memory below succeed with this buffer.
const uint8_t kImageBytes[] = {'D', 'D', 'S', ' ', 0, 0, 0, 0};

enum class Source { kPath, kMemory };

// Fills in one source and leaves the other null. The pointers refer to static data, so the request
// may outlive this call.
brellin::OpenRequest RequestFor(Source source) {
  return source == Source::kPath ? brellin::OpenRequest{0, "image.dds", nullptr, 0}
                                 : brellin::OpenRequest{0, nullptr, kImageBytes, sizeof kImageBytes};
}

// Counts exact matches. Called tells only whether a call was made, while a double release needs
// the number.
int Count(const ScriptedPlatform& platform, const std::string& name) {
  int count = 0;
  for (const std::string& call : platform.calls) count += call == name ? 1 : 0;
  return count;
}

TEST(OpenImage, EveryFailureLeavesTheOutputAloneAndNothingBehind) {
  struct Case {
    const char* what;
    int32_t status;
    // Changes one scripted answer, so each row fails at one known step of the opening.
    void (*arrange)(ScriptedImages&);
    bool surfaceMade;  // a surface was created and must have been released
  };
  // The step matters as well as the error: kOutOfMemory gives -997 when the surface is created but
  // -6 when the file is loaded. Of the load failures, kInvalidCall alone has its own status, -3.
  const Case cases[] = {
      {"information unreadable", -6, [](ScriptedImages& s) { s.platform.script.imageInfoResult = kInvalidData; },
       false},
      {"information call refused", -6, [](ScriptedImages& s) { s.platform.script.imageInfoResult = kInvalidCall; },
       false},
      {"surface not created", -997,
       [](ScriptedImages& s) { s.platform.script.createSurfaceResult = kOutOfMemory; }, false},
      {"load rejected the call", -3, [](ScriptedImages& s) { s.platform.script.loadResult = kInvalidCall; }, true},
      {"load found invalid data", -6, [](ScriptedImages& s) { s.platform.script.loadResult = kInvalidData; }, true},
      {"load out of memory", -6, [](ScriptedImages& s) { s.platform.script.loadResult = kOutOfMemory; }, true},
      {"load failed otherwise", -6, [](ScriptedImages& s) { s.platform.script.loadResult = kFail; }, true},
  };
  for (Source source : {Source::kPath, Source::kMemory}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (source == Source::kPath ? " (path)" : " (memory)"));
      ScriptedImages session;
      ASSERT_EQ(session.initStatus, 0);
      // After the session has initialised, so the scripted failure meets the opening and not
      // IDP_Init.
      c.arrange(session);
      const brellin::OpenRequest request = RequestFor(source);
      void* handle = kUntouched;
      EXPECT_EQ(IDP_OpenImage(&request, &handle), c.status);
      EXPECT_EQ(handle, kUntouched);
      // Compared with the count at the start, not with zero, because the display context still
      // holds its own objects.
      EXPECT_EQ(session.platform.liveObjects, session.startObjects);
      EXPECT_EQ(session.platform.liveGlobalBlocks, 0);
      // Exactly one release when a surface was made: none would leak it and two would free it
      // twice.
      EXPECT_EQ(Count(session.platform, "Surface::Release"), c.surfaceMade ? 1 : 0);
    }
  }
}

TEST(OpenImage, WithoutADeviceAnswersNotInitialisedAndReadsNothing) {
  struct Case {
    const char* what;
    void (*arrange)(ScriptedPlatform&);
  } const cases[] = {
      {"never initialised", [](ScriptedPlatform&) {}},
      {"initialisation failed",
       [](ScriptedPlatform& p) {
         // The device is refused after the window and the Direct3D object exist, so this row opens
         // with a half-built context.
         p.script.createDeviceResult = kInvalidCall;
         brellin::InitRecord record{};
         EXPECT_EQ(IDP_Init(&record), -999);
       }},
      {"freed",
       [](ScriptedPlatform&) {
         brellin::InitRecord record{};
         EXPECT_EQ(IDP_Init(&record), 0);
         IDP_Free();
       }},
  };
  for (Source source : {Source::kPath, Source::kMemory}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      ScriptedPlatform platform;
      c.arrange(platform);
      // Taken after arrange, whose own IDP_Init and IDP_Free calls are logged too.
      const size_t callsBefore = platform.calls.size();
      const int objectsBefore = platform.liveObjects;
      const brellin::OpenRequest request = RequestFor(source);
      void* handle = kUntouched;
      EXPECT_EQ(IDP_OpenImage(&request, &handle), -998);
      EXPECT_EQ(handle, kUntouched);
      EXPECT_EQ(platform.calls.size(), callsBefore) << "no image operation at all";
      EXPECT_EQ(platform.liveObjects, objectsBefore);
      // Gives up what the failed initialisation kept. The context is shared by the process, so the
      // row that was never initialised depends on the one before having cleaned up.
      IDP_Free();
    }
  }
}

TEST(OpenImage, HandleThatCannotBeAllocatedFailsWithoutException) {
  ScriptedImages session;
  const brellin::OpenRequest request = RequestFor(Source::kPath);
  void* handle = kUntouched;
  failNothrowNew = true;
  const int32_t status = IDP_OpenImage(&request, &handle);
  // Disarmed before the first check, so that no other nothrow allocation is refused.
  failNothrowNew = false;
  EXPECT_EQ(status, -6);
  EXPECT_EQ(handle, kUntouched);
  // The handle must fail before a surface is asked for, so there is nothing to release on this way
  // out.
  EXPECT_FALSE(session.platform.Called("CreateOffscreenPlainSurface"));
  EXPECT_EQ(session.platform.liveObjects, session.startObjects);
}

TEST(OpenImage, NullRequestOrOutputOrPathIsRefused) {
  ScriptedImages session;
  const brellin::OpenRequest request = RequestFor(Source::kPath);
  EXPECT_EQ(IDP_OpenImage(nullptr, nullptr), -6);
  EXPECT_EQ(IDP_OpenImage(&request, nullptr), -6);
  // Neither a path nor a buffer: with no bytes in memory the opening falls back to the path, which
  // is null here.
  const brellin::OpenRequest noPath{0, nullptr, nullptr, 0};
  void* handle = kUntouched;
  EXPECT_EQ(IDP_OpenImage(&noPath, &handle), -6);
  EXPECT_EQ(handle, kUntouched);
  EXPECT_EQ(session.platform.liveObjects, session.startObjects);
}

TEST(OpenImage, SourceIsTheBufferOnlyWhenItHasBytes) {
  struct Case {
    const char* what;
    const void* data;
    uint32_t size;
    bool fromMemory;
  } const cases[] = {
      {"buffer with size 0", kImageBytes, 0, false},
      {"null buffer with a size", nullptr, 8, false},
      {"buffer with bytes", kImageBytes, sizeof kImageBytes, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedImages session;
    // A memory source must not even look at the path: this one would fault if read.
    const char* path = c.fromMemory ? reinterpret_cast<const char*>(16) : "by-path.dds";
    const brellin::OpenRequest request{0, path, c.data, c.size};
    void* handle = nullptr;
    // A reference, so it also shows the calls added by the opening. The position is kept as a
    // number because an iterator would become invalid when the vector grows.
    const std::vector<std::string>& calls = session.platform.calls;
    const auto before = static_cast<std::ptrdiff_t>(calls.size());
    ASSERT_EQ(IDP_OpenImage(&request, &handle), 0);
    const std::vector<std::string> opening(calls.begin() + before, calls.end());
    // The path appears twice because it is passed to two platform calls, once for the information
    // and once for the load. With a memory source no path entry may appear at all.
    const std::vector<std::string> expected =
        c.fromMemory ? std::vector<std::string>{"GetImageInfoFromFileInMemory", "CreateOffscreenPlainSurface",
                                                "LoadSurfaceFromFileInMemory"}
                     : std::vector<std::string>{"GetImageInfoFromFile", "path:by-path.dds",
                                                "CreateOffscreenPlainSurface", "LoadSurfaceFromFile",
                                                "path:by-path.dds"};
    EXPECT_EQ(opening, expected);
    EXPECT_EQ(IDP_CloseImage(handle), 0);
  }
}

TEST(OpenImage, HandleFollowsTheDisplayAndTheImage) {
  struct Case {
    int32_t displayFormat;
    // The depth of the surface format, 24 for format 20 and 32 for 21 and 22. It sets how the
    // surface is read and is kept apart from the 24 bits reported to the host.
    int32_t sourceBitCount;
  } const cases[] = {{20, 24}, {21, 32}, {22, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.displayFormat);
    ScriptedImages session(c.displayFormat);
    ImageHandle* handle = session.Open(512, 256);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->sourceBitCount, c.sourceBitCount);
    EXPECT_EQ(handle->reportedBitCount, 24);
    EXPECT_EQ(handle->width, 512);
    EXPECT_EQ(handle->height, 256);
    EXPECT_EQ(handle->surfaceFormat, c.displayFormat);
    // No scaled decode has been started, so no line buffer may exist yet.
    EXPECT_EQ(handle->scaled.lineBuffer, nullptr);
    ASSERT_NE(handle->surface, nullptr);
    const brellin::graphics::SurfaceDescription description = handle->surface->Describe();
    EXPECT_EQ(description.format, c.displayFormat);
    EXPECT_EQ(description.width, 512u);
    EXPECT_EQ(description.height, 256u);
    // One more object, the surface. The handle itself is not counted by the platform.
    EXPECT_EQ(session.platform.liveObjects, session.startObjects + 1);
    EXPECT_EQ(IDP_CloseImage(handle), 0);
    EXPECT_EQ(session.platform.liveObjects, session.startObjects);
    EXPECT_EQ(session.platform.globalAllocations, 0) << "the handle is ordinary heap, not global memory";
  }
}

TEST(OpenImage, InformationWritesOnlyItsFields) {
  ScriptedImages session;
  ImageHandle* handle = session.Open(512, 256);
  ASSERT_NE(handle, nullptr);

  // Larger than the record and filled with 0xAB, so both skipped fields and writes past the end
  // can be seen.
  std::vector<uint8_t> info(64, 0xAB);
  ASSERT_EQ(IDP_GetImageInfo(handle, reinterpret_cast<brellin::ImageInfo*>(info.data())), 0);
  // The first four bytes keep the fill: the call leaves that field to the caller. Seven values of
  // four bytes make 28, so the next check looks at byte 28.
  const uint32_t expectedInfo[] = {0xABABABABu, brellin::kDdsFormatId, 512, 256, 24, 1, 1};
  EXPECT_EQ(std::memcmp(info.data(), expectedInfo, sizeof expectedInfo), 0);
  EXPECT_EQ(info[sizeof expectedInfo], 0xAB) << "nothing past the record";

  // The second argument does not change the answer, and even 0xFFFFFFFF is not refused.
  for (uint32_t second : {0u, 1u, 7u, 0xFFFFFFFFu}) {
    std::vector<uint8_t> page(64, 0xAB);
    ASSERT_EQ(IDP_GetPageInfo(handle, second, reinterpret_cast<brellin::PageInfo*>(page.data())), 0);
    // Again the first field stays as it was. Five values make 20 bytes, and byte 20 must still
    // hold the fill.
    const uint32_t expectedPage[] = {0xABABABABu, 512, 256, 24, 1};
    EXPECT_EQ(std::memcmp(page.data(), expectedPage, sizeof expectedPage), 0) << second;
    EXPECT_EQ(page[sizeof expectedPage], 0xAB);
  }
  IDP_CloseImage(handle);
}

TEST(OpenImage, HandleWithoutSurfaceAnswersNoSurfaceAndWritesNothing) {
  ScriptedImages session;
  ImageHandle bare;  // as a handle without a surface would look
  std::vector<uint8_t> record(64, 0xAB);
  // A handle without a surface and a null handle give the same -7. One record serves all four
  // calls, so the single comparison after them covers each.
  EXPECT_EQ(IDP_GetImageInfo(&bare, reinterpret_cast<brellin::ImageInfo*>(record.data())), -7);
  EXPECT_EQ(IDP_GetPageInfo(&bare, 0, reinterpret_cast<brellin::PageInfo*>(record.data())), -7);
  EXPECT_EQ(IDP_GetImageInfo(nullptr, reinterpret_cast<brellin::ImageInfo*>(record.data())), -7);
  EXPECT_EQ(IDP_GetPageInfo(nullptr, 0, reinterpret_cast<brellin::PageInfo*>(record.data())), -7);
  EXPECT_EQ(record, std::vector<uint8_t>(64, 0xAB));
  EXPECT_EQ(IDP_CloseImage(nullptr), 0);
}

TEST(OpenImage, HandlesLiveApartAndOutlastTheDisplayContext) {
  ScriptedImages session;
  ImageHandle* first = session.Open(3, 2);
  ImageHandle* second = session.Open(5, 4);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first->surface, second->surface);
  // Gives up the device, Direct3D object and window while both images are open. Information and
  // decoding must go on from the surfaces alone.
  IDP_Free();  // the handles keep their surfaces
  brellin::PageInfo page{};
  EXPECT_EQ(IDP_GetPageInfo(second, 0, &page), 0);
  // 5 is the second image's width and 3 the first's, so mixed-up handles would show.
  EXPECT_EQ(page.width, 5);
  brellin::DecodeRequest request{};
  brellin::DecodeResult result{};
  ASSERT_EQ(IDP_PageDecode(first, &request, &result), 0);
  // The decoded bitmap is global memory that passes to the caller; closing the image does not free
  // it.
  session.platform.GlobalRelease(result.dib);
  EXPECT_EQ(IDP_CloseImage(first), 0);
  EXPECT_EQ(IDP_CloseImage(second), 0);
  // Zero here, not startObjects, because the display context has already been given up and the two
  // surfaces were the last objects.
  EXPECT_EQ(session.platform.liveObjects, 0);
}

}  // namespace
