// The whole host road from bytes, through the exported entry points as the viewer calls them:
// initialise (software backend), open from memory, both information calls, whole-page decodes
// (a rectangle and the whole page), a scaled decode stepped line by line, stop, close, free.
// The input is the file; its last 20 bytes also choose the rectangles and the target size (DDS
// readers ignore trailing bytes, so a valid file stays valid) and whether the same bytes are
// opened from a file as well, which must give the same answer and the same page. Every host
// block is recorded by a thin platform wrapper so its exact size can be checked and nothing may
// stay behind.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "abi/entry_points.h"
#include "graphics/limits.h"
#include "graphics/software_backend.h"
#include "image/image_handle.h"

namespace {

#define ROAD_CHECK(condition)                                                                  \
  do {                                                                                         \
    if (!(condition)) {                                                                        \
      std::fprintf(stderr, "host road check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                            \
    }                                                                                          \
  } while (0)

using brellin::graphics::Direct3D;
using brellin::graphics::HResult;
using brellin::graphics::ImageFileInfo;
using brellin::graphics::InstanceHandle;
using brellin::graphics::Surface;
using brellin::graphics::WindowHandle;

// The software backend with every global block it hands out remembered with its size.
class RecordingPlatform final : public brellin::graphics::Platform {
 public:
  std::map<const void*, size_t> liveBlocks;

  Direct3D* CreateDirect3D(uint32_t sdkVersion) override { return inner_.CreateDirect3D(sdkVersion); }
  HResult GetImageInfoFromFile(const char* path, ImageFileInfo* info) override {
    return inner_.GetImageInfoFromFile(path, info);
  }
  HResult GetImageInfoFromFileInMemory(const void* data, uint32_t size, ImageFileInfo* info) override {
    return inner_.GetImageInfoFromFileInMemory(data, size, info);
  }
  HResult LoadSurfaceFromFile(Surface* surface, const char* path) override {
    return inner_.LoadSurfaceFromFile(surface, path);
  }
  HResult LoadSurfaceFromFileInMemory(Surface* surface, const void* data, uint32_t size) override {
    return inner_.LoadSurfaceFromFileInMemory(surface, data, size);
  }
  HResult OpenImageFile(const char* path, brellin::graphics::ImageFile** file) override {
    return inner_.OpenImageFile(path, file);
  }
  void* GlobalAllocZeroed(size_t bytes) override {
    // Anything above the cap must have been refused before it got here.
    ROAD_CHECK(bytes <= brellin::kMaxHostBlockBytes);
    void* block = inner_.GlobalAllocZeroed(bytes);
    if (block != nullptr) liveBlocks[block] = bytes;
    return block;
  }
  void GlobalRelease(void* block) override {
    if (block != nullptr) ROAD_CHECK(liveBlocks.erase(block) == 1);
    inner_.GlobalRelease(block);
  }
  WindowHandle CreateHiddenWindow(InstanceHandle moduleInstance) override {
    return inner_.CreateHiddenWindow(moduleInstance);
  }
  void DestroyHiddenWindow(WindowHandle window) override { inner_.DestroyHiddenWindow(window); }

  size_t SizeOf(const void* block) const {
    auto found = liveBlocks.find(block);
    ROAD_CHECK(found != liveBlocks.end());
    return found->second;
  }

 private:
  brellin::graphics::SoftwarePlatform inner_;
};

constexpr size_t kParameterBytes = 20;

// Reads the tail's bytes; an input shorter than the tail reads as zeros beyond its start.
class Tail {
 public:
  Tail(const uint8_t* data, size_t size) {
    const size_t n = size < kParameterBytes ? size : kParameterBytes;
    std::memcpy(bytes_, data + size - n, n);
  }
  uint8_t Byte(size_t i) const { return bytes_[i]; }
  uint16_t Word(size_t i) const { return uint16_t(bytes_[i] | bytes_[i + 1] << 8); }

 private:
  uint8_t bytes_[kParameterBytes] = {};
};

// Values a careless host might send: zero, negative, and sizes whose buffer overflows 32 bits.
constexpr int32_t kAbsurdTargets[][2] = {
    {0, 0},          {0, 64},          {64, 0},           {-1, -1},         {-1, 16},
    {16, -3},        {INT32_MIN, 1},   {1, INT32_MIN},    {INT32_MAX, 1},   {1, INT32_MAX},
    {INT32_MAX, INT32_MAX}, {65536, 65536}, {0x55555556, 1}, {1, 0x55555556}, {0x40000000, 4},
    {46341, 46341},  {0x15555556, 2},  {32768, 32768},
};

// A rectangle inside or around the image (most of the time) or anywhere at all.
brellin::HostRect RectangleFrom(const Tail& tail, size_t at, bool anywhere, int32_t width, int32_t height) {
  const int16_t a = int16_t(tail.Word(at)), b = int16_t(tail.Word(at + 2));
  const int16_t c = int16_t(tail.Word(at + 4)), d = int16_t(tail.Word(at + 6));
  if (anywhere) {
    // Spread over the whole 32-bit range (0x8000 becomes 0x80008000, 0xFFFF becomes -1).
    auto spread = [](int16_t v) { return int32_t(uint32_t(uint16_t(v)) * 0x10001u); };
    return {spread(a), spread(b), spread(c), spread(d)};
  }
  // -1 .. size + 1 on each side, so the edges and one step past them are tried.
  auto around = [](int16_t v, int32_t size) { return int32_t(uint16_t(v) % uint32_t(size + 3)) - 1; };
  return {around(a, width), around(b, height), around(c, width), around(d, height)};
}

bool Inside(const brellin::HostRect& r, int32_t width, int32_t height) {
  return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right <= width &&
         r.bottom <= height;
}

volatile uint8_t g_sink = 0;  // keeps the reads of handed-out bytes from being optimised away

// Reads the first and the last byte of a range the plug-in handed out, so the address sanitizer
// sees an address outside its block; every byte would cost more than the decode itself.
void TouchEnds(const uint8_t* bytes, size_t count) {
  if (count == 0) return;
  g_sink = uint8_t(g_sink + bytes[0] + bytes[count - 1]);
}

uint32_t LittleEndian32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void WholePageDecode(RecordingPlatform& platform, void* handle, const brellin::DecodeRequest& request,
                     int32_t width, int32_t height, std::vector<uint8_t>* copy = nullptr) {
  brellin::DecodeResult result;
  std::memset(&result, 0xA5, sizeof result);
  const int32_t status = IDP_PageDecode(handle, &request, &result);
  ROAD_CHECK(status == 0 || status == -6);
  if (status != 0) {
    ROAD_CHECK(result.dib == nullptr || result.dib == reinterpret_cast<void*>(uintptr_t{0xA5A5A5A5}));
    return;
  }
  const brellin::HostRect& r = result.decodedRect;
  // A rectangle off the image must be refused, or pixels outside the surface were read.
  ROAD_CHECK(Inside(r, width, height));
  if (request.cropFlag == 1) {
    ROAD_CHECK(std::memcmp(&r, &request.cropRect, sizeof r) == 0);
  } else {
    ROAD_CHECK(r.left == 0 && r.top == 0 && r.right == width && r.bottom == height);
  }
  const uint64_t w = uint64_t(r.right - r.left), h = uint64_t(r.bottom - r.top);
  const uint64_t rowSize = (w * 3 + 3) & ~uint64_t{3};
  const uint8_t* dib = static_cast<const uint8_t*>(result.dib);
  ROAD_CHECK(dib != nullptr);
  ROAD_CHECK(platform.SizeOf(dib) == 40 + rowSize * h);
  ROAD_CHECK(LittleEndian32(dib) == 40 && LittleEndian32(dib + 4) == w && LittleEndian32(dib + 8) == h);
  ROAD_CHECK(LittleEndian32(dib + 20) == rowSize * h);
  TouchEnds(dib, size_t(40 + rowSize * h));
  if (copy != nullptr) copy->assign(dib, dib + 40 + rowSize * h);
  // The host frees the block it now owns.
  platform.GlobalRelease(result.dib);
}

void ScaledDecode(RecordingPlatform& platform, void* handle, const brellin::DecodeRequest& request) {
  brellin::ScaledDecodeInfo info;
  std::memset(&info, 0xA5, sizeof info);
  const int32_t status = IDP_PageDecodeStart(handle, &request, &info);
  ROAD_CHECK(status == 0 || status == -6);
  const auto* image = static_cast<const brellin::ImageHandle*>(handle);
  if (status == 0) {
    ROAD_CHECK(info.one == 1 && info.bitCount == 24);
    ROAD_CHECK(info.targetWidth == request.targetWidth && info.targetHeight == request.targetHeight);
    // The rectangle is read from the surface: it must lie on the image.
    ROAD_CHECK(Inside(info.decodedRect, image->width, image->height));
    const int32_t tw = request.targetWidth, th = request.targetHeight;
    // A target of 0 or less has no lines to hand out and is refused.
    ROAD_CHECK(tw > 0 && th > 0);
    const uint64_t rowSize = uint64_t(tw) * 3;
    const uint64_t bufferBytes = rowSize * uint64_t(th);
    const uint8_t* buffer = image->scaled.lineBuffer;
    if (bufferBytes > 0) {
      ROAD_CHECK(buffer != nullptr);
      ROAD_CHECK(platform.SizeOf(buffer) == bufferBytes);
    }
    // Bounded so a zero-width target of two billion lines does not take forever.
    const int32_t steps = th <= 0 ? 1 : th < 4096 ? th + 1 : 4097;
    for (int32_t i = 0; i < steps; ++i) {
      brellin::LineRecord line;
      std::memset(&line, 0xA5, sizeof line);
      const int32_t stepStatus = IDP_PageDecodeStep(handle, &line);
      ROAD_CHECK(stepStatus == 0 || stepStatus == -6);
      if (i < th) ROAD_CHECK(stepStatus == 0);
      if (stepStatus != 0) continue;
      if (i < th) {
        ROAD_CHECK(line.lineIndex == i && line.lineIndexRepeated == i);
        ROAD_CHECK(line.lineCount == th && line.lineCountRepeated == th);
        ROAD_CHECK(line.zero == 0 && line.outputRect.left == 0 && line.outputRect.top == 0 &&
                   line.outputRect.right == tw && line.outputRect.bottom == th);
      }
      if (rowSize == 0) continue;
      // Every line handed out lies inside the buffer, whole.
      const uintptr_t at = uintptr_t(line.linePixels), start = uintptr_t(buffer);
      ROAD_CHECK(at >= start && uint64_t(at - start) + rowSize <= bufferBytes);
      if (i < th) ROAD_CHECK(uint64_t(at - start) == uint64_t(i) * rowSize);
      TouchEnds(line.linePixels, size_t(rowSize));
    }
  } else {
    // A failed start hands out no line, whatever buffer it got before failing.
    brellin::LineRecord line, untouched;
    std::memset(&line, 0xA5, sizeof line);
    std::memset(&untouched, 0xA5, sizeof untouched);
    ROAD_CHECK(IDP_PageDecodeStep(handle, &line) == -6);
    ROAD_CHECK(std::memcmp(&line, &untouched, sizeof line) == 0);
  }
  // Stopped or not, the handle stays usable; sometimes the close frees the buffer instead.
  if ((request.cropFlag & 0x100) == 0) {
    ROAD_CHECK(IDP_PageDecodeStop(handle) == 0);
    ROAD_CHECK(image->scaled.lineBuffer == nullptr);
  }
}

// One file per fuzzing process, in memory-backed storage where there is some. It is removed as
// soon as it has been opened (libFuzzer's forked jobs end without running exit handlers).
const std::string& ScratchPath() {
  static const std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                  "/brellin-road-" + std::to_string(getpid()) + ".dds";
  return path;
}

// The same bytes opened from a file must open the same way and show the same page: the file
// road reads only the bytes the image needs, the memory road has them all.
void CompareWithFile(RecordingPlatform& platform, const uint8_t* data, size_t size, int32_t memoryStatus,
                     const std::vector<uint8_t>& memoryPage) {
  std::FILE* file = std::fopen(ScratchPath().c_str(), "wb");
  ROAD_CHECK(file != nullptr);
  ROAD_CHECK(std::fwrite(data, 1, size, file) == size);
  ROAD_CHECK(std::fclose(file) == 0);
  brellin::OpenRequest open{};
  open.path = ScratchPath().c_str();
  void* handle = nullptr;
  const int32_t status = IDP_OpenImage(&open, &handle);
  std::remove(ScratchPath().c_str());  // opening read all it needs
  ROAD_CHECK(status == memoryStatus);
  if (status != 0) return;
  brellin::ImageInfo info{};
  ROAD_CHECK(IDP_GetImageInfo(handle, &info) == 0);
  brellin::DecodeRequest whole{};
  std::vector<uint8_t> page;
  WholePageDecode(platform, handle, whole, info.width, info.height, &page);
  ROAD_CHECK(page == memoryPage);
  ROAD_CHECK(IDP_CloseImage(handle) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > UINT32_MAX) return 0;
  RecordingPlatform platform;
  brellin::graphics::SetPlatformForTesting(&platform);

  brellin::InitRecord init{};
  ROAD_CHECK(IDP_Init(&init) == 0);

  void* const kUntouched = reinterpret_cast<void*>(uintptr_t{0x5A5A5A5A});
  void* handle = kUntouched;
  brellin::OpenRequest open{};
  open.path = nullptr;
  open.data = data;
  open.dataSize = uint32_t(size);
  const int32_t opened = IDP_OpenImage(&open, &handle);
  ROAD_CHECK(opened == 0 || opened == -3 || opened == -6 || opened == -997);
  const Tail tail(data, size);
  const bool alsoFromFile = (tail.Byte(19) & 2) != 0;
  if (opened != 0) {
    // A refused file stores nothing and leaves nothing behind.
    ROAD_CHECK(handle == kUntouched);
    if (alsoFromFile) CompareWithFile(platform, data, size, opened, {});
  } else {
    ROAD_CHECK(handle != nullptr && handle != kUntouched);
    brellin::ImageInfo info{};
    brellin::PageInfo page{};
    ROAD_CHECK(IDP_GetImageInfo(handle, &info) == 0);
    ROAD_CHECK(IDP_GetPageInfo(handle, 7, &page) == 0);
    const int32_t width = info.width, height = info.height;
    ROAD_CHECK(width >= 1 && height >= 1 && uint32_t(width) <= brellin::kMaxImageSide &&
               uint32_t(height) <= brellin::kMaxImageSide);
    ROAD_CHECK(info.bitCount == 24 && info.one == 1 && info.alsoOne == 1);
    ROAD_CHECK(page.width == width && page.height == height && page.bitCount == 24 && page.one == 1);

    const uint8_t mode = tail.Byte(0);

    brellin::DecodeRequest crop{};
    crop.cropFlag = 1;
    crop.cropRect = RectangleFrom(tail, 2, (mode & 1) != 0, width, height);
    WholePageDecode(platform, handle, crop, width, height);

    brellin::DecodeRequest whole{};
    whole.cropFlag = (mode & 2) != 0 ? 0 : -1;
    whole.cropRect = {-5, -5, INT32_MAX, INT32_MAX};  // not to be read
    std::vector<uint8_t> pixels;
    WholePageDecode(platform, handle, whole, width, height, alsoFromFile ? &pixels : nullptr);
    if (alsoFromFile) CompareWithFile(platform, data, size, opened, pixels);

    brellin::DecodeRequest scaled{};
    scaled.cropFlag = (mode & 4) != 0 ? 1 : 0;
    if ((mode & 8) != 0) scaled.cropFlag |= 0x100;  // not 1: the whole image, and no stop
    scaled.cropRect = RectangleFrom(tail, 10, (mode & 16) != 0, width, height);
    if ((mode & 32) != 0) {
      const auto& absurd = kAbsurdTargets[tail.Byte(1) % (sizeof kAbsurdTargets / sizeof kAbsurdTargets[0])];
      scaled.targetWidth = absurd[0];
      scaled.targetHeight = absurd[1];
    } else {
      // Mostly thumbnails up to 64 x 64, sometimes up to 512 x 512: both cost the same coverage.
      const bool large = (tail.Byte(19) & 1) != 0;
      scaled.targetWidth = large ? 1 + tail.Byte(1) * 2 + (tail.Byte(19) >> 7) : 1 + tail.Byte(1) % 64;
      scaled.targetHeight = large ? 1 + tail.Byte(18) * 2 + ((tail.Byte(19) >> 6) & 1) : 1 + tail.Byte(18) % 64;
    }
    ScaledDecode(platform, handle, scaled);
    if ((mode & 64) != 0) ScaledDecode(platform, handle, scaled);  // a second start on the same handle

    ROAD_CHECK(IDP_CloseImage(handle) == 0);
  }
  ROAD_CHECK(IDP_Free() == 0);
  brellin::graphics::SetPlatformForTesting(nullptr);
  // Every block was handed back: DIB blocks by the host, line buffers by the stop or the close.
  ROAD_CHECK(platform.liveBlocks.empty());
  return 0;
}
