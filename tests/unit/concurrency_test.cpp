// Different images opened, decoded both ways and closed from eight threads at once must come out
// exactly as they do one at a time, with nothing shared between them but the display context.
// Two levels: the DDS reader with software surfaces (pointer-size clean, so the preset threads64
// also builds this file 64-bit under ThreadSanitizer), and the whole road through the entry points
// (32-bit only; run under Helgrind by scripts/test.d/55-threads.sh).
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "parallel/band_runner.h"
#include "graphics/global_memory.h"
#include "graphics/platform.h"
#include "graphics/software_backend.h"
#include "parallel/worker_budget.h"

#if UINTPTR_MAX == 0xFFFFFFFFu
#define BRELLIN_WHOLE_ROAD 1
#include "abi/entry_points.h"
#endif

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kThreads = 8;
constexpr int kRounds = 4;

// One image a thread, each of another decoder; the large ones keep the threads overlapping.
const char* const kImages[kThreads] = {
    "dds/im_dxt1_256x256.dds",          "dds/nv_bc3_mips_256x256.dds",       "dds/nv_bc5_nomips_256x256.dds",
    "dds/pil_rgba_256x256.dds",         "dds/im_none_256x256.dds",           "generated/dx10_bc7_unorm_29x29.dds",
    "generated/dx10_bc6h_sf16_29x29.dds", "generated/p8_7x5.dds",
};

std::string FixturePath(const char* name) { return std::string(BRELLIN_FIXTURES_DIR) + "/" + name; }

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Lets every thread go at once, so the work overlaps as much as it can. A POSIX barrier rather
// than a condition variable: Helgrind follows barriers, and misreads how the C library's
// condition wait takes its mutex back.
class StartGate {
 public:
  StartGate() { pthread_barrier_init(&barrier_, nullptr, kThreads); }
  ~StartGate() { pthread_barrier_destroy(&barrier_); }
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;
  void Wait() { pthread_barrier_wait(&barrier_); }

 private:
  pthread_barrier_t barrier_;
};

// Runs work(thread index, round) on every thread; the faults each reports, with their thread.
template <typename Work>
std::vector<std::string> RunOnAllThreads(Work work) {
  StartGate gate;
  std::vector<std::vector<std::string>> faults(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      gate.Wait();
      for (int round = 0; round < kRounds; ++round) work(t, round, &faults[t]);
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<std::string> all;
  for (int t = 0; t < kThreads; ++t) {
    for (const std::string& fault : faults[t]) all.push_back(std::string(kImages[t]) + ": " + fault);
  }
  return all;
}

// The reader and a software surface: information and load, from memory (even rounds) or from
// the file, and the surface's pixels.
bool LoadPixels(const std::string& path, const Bytes& file, bool fromMemory, Bytes* pixels) {
  brellin::graphics::Platform& platform = brellin::graphics::ActivePlatform();
  brellin::graphics::ImageFileInfo info{};
  const brellin::graphics::HResult read =
      fromMemory ? platform.GetImageInfoFromFileInMemory(file.data(), uint32_t(file.size()), &info)
                 : platform.GetImageInfoFromFile(path.c_str(), &info);
  if (read != brellin::graphics::kOk) return false;
  brellin::graphics::Surface* surface =
      brellin::graphics::CreateSoftwareSurface(info.width, info.height, brellin::graphics::kFormatX8R8G8B8);
  if (surface == nullptr) return false;
  const brellin::graphics::HResult loaded = fromMemory
                                                ? platform.LoadSurfaceFromFileInMemory(surface, file.data(), uint32_t(file.size()))
                                                : platform.LoadSurfaceFromFile(surface, path.c_str());
  brellin::graphics::LockedRect locked{};
  const bool ok = loaded == brellin::graphics::kOk && surface->LockRect(&locked, nullptr, 0) == brellin::graphics::kOk;
  if (ok) {
    pixels->assign(locked.bits, locked.bits + size_t(locked.pitch) * info.height);
    surface->UnlockRect();
  }
  surface->Release();
  return ok;
}

TEST(Concurrency, ReaderLoadsDifferentImagesOnEightThreadsAsItDoesOnOne) {
  std::vector<std::string> paths;
  std::vector<Bytes> files, expected(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    paths.push_back(FixturePath(kImages[t]));
    files.push_back(ReadFile(paths.back()));
    ASSERT_FALSE(files.back().empty()) << paths.back();
    ASSERT_TRUE(LoadPixels(paths[t], files[t], true, &expected[t])) << paths[t];
  }
  const std::vector<std::string> faults = RunOnAllThreads([&](int t, int round, std::vector<std::string>* out) {
    Bytes pixels;
    const bool fromMemory = round % 2 == 0;
    if (!LoadPixels(paths[t], files[t], fromMemory, &pixels)) {
      out->push_back("load failed in round " + std::to_string(round));
    } else if (pixels != expected[t]) {
      out->push_back(std::string("other pixels from ") + (fromMemory ? "memory" : "the file") + " in round " +
                     std::to_string(round));
    }
  });
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

// Threads inside a band at once, and the most there ever were.
struct BandCensus {
  std::atomic<uint32_t> inside{0};
  std::atomic<uint32_t> most{0};

  static void Visit(void* context, uint32_t, uint32_t, uint32_t) {
    auto& census = *static_cast<BandCensus*>(context);
    const uint32_t now = census.inside.fetch_add(1) + 1;
    uint32_t most = census.most.load();
    while (now > most && !census.most.compare_exchange_weak(most, now)) {
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    census.inside.fetch_sub(1);
  }
};

TEST(Concurrency, EightHostThreadsAskingForEveryWorkerShareOneBudget) {
  const uint32_t hardware = brellin::parallel::UsableHardwareThreads();
  const brellin::parallel::ThreadedBandRunner greedy(brellin::parallel::SystemThreads(), 64, 0);
  BandCensus census;
  const std::vector<std::string> faults = RunOnAllThreads([&](int, int, std::vector<std::string>*) {
    greedy.Run(256, 1, BandCensus::Visit, &census);
  });
  EXPECT_TRUE(faults.empty());
  // The host's eight threads, and the workers the machine has room for beside one of them.
  EXPECT_LE(census.most.load(), uint32_t{kThreads} + hardware - 1);
  EXPECT_LE(brellin::parallel::PeakWorkersHeld(), hardware - 1);
  EXPECT_EQ(brellin::parallel::TakeWorkers(0), 0u);
}

#if defined(__linux__)
// A process held to one processor (taskset, a container's cpuset) gets no workers: its threads
// could only take turns. The budget is read once, so the check runs in a process of its own
// (the thread-safe death-test style starts the test program again for it).
TEST(Concurrency, ABudgetFollowsTheProcessorsTheProcessMayUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        if (sched_setaffinity(0, sizeof one, &one) != 0) std::_Exit(2);
        const bool alone = brellin::parallel::UsableHardwareThreads() == 1 &&
                           brellin::parallel::ThreadsPerJob() == 1 && brellin::parallel::TakeWorkers(4) == 0;
        std::_Exit(alone ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

#if defined(BRELLIN_WHOLE_ROAD)

// Everything the host receives for one image: both whole-page decodes and every scaled line.
struct HostView {
  int32_t width = 0;
  int32_t height = 0;
  Bytes page;
  Bytes crop;
  Bytes scaled;
};

Bytes TakeDib(void* dib, int32_t width, int32_t height) {
  const size_t rowSize = (size_t(width) * 3 + 3) & ~size_t{3};
  const auto* bytes = static_cast<const uint8_t*>(dib);
  Bytes copy(bytes, bytes + 40 + rowSize * size_t(height));
  brellin::graphics::ReleaseGlobalBlock(dib);  // the host's to free
  return copy;
}

// Opens, asks, decodes the page and a rectangle, scales to about a third, steps every line,
// stops and closes. An empty string, or the first step that failed.
std::string ViewImage(const std::string& path, const Bytes& file, bool fromMemory, HostView* view) {
  brellin::OpenRequest request{};
  if (fromMemory) {
    request.data = file.data();
    request.dataSize = uint32_t(file.size());
  } else {
    request.path = path.c_str();
  }
  void* handle = nullptr;
  if (IDP_OpenImage(&request, &handle) != 0) return "open";
  std::string fault;
  brellin::ImageInfo info{};
  if (IDP_GetImageInfo(handle, &info) != 0) fault = "information";
  view->width = info.width;
  view->height = info.height;

  brellin::DecodeRequest whole{};
  brellin::DecodeResult result{};
  if (fault.empty() && IDP_PageDecode(handle, &whole, &result) != 0) fault = "page decode";
  if (fault.empty()) view->page = TakeDib(result.dib, info.width, info.height);

  brellin::DecodeRequest crop{};
  crop.cropFlag = 1;
  crop.cropRect = {info.width / 4, info.height / 4, info.width - info.width / 8, info.height - info.height / 8};
  if (fault.empty() && IDP_PageDecode(handle, &crop, &result) != 0) fault = "rectangle decode";
  if (fault.empty()) {
    view->crop = TakeDib(result.dib, crop.cropRect.right - crop.cropRect.left, crop.cropRect.bottom - crop.cropRect.top);
  }

  brellin::DecodeRequest scaled{};
  scaled.targetWidth = info.width / 3 + 1;
  scaled.targetHeight = info.height / 3 + 2;
  brellin::ScaledDecodeInfo scaledInfo{};
  if (fault.empty() && IDP_PageDecodeStart(handle, &scaled, &scaledInfo) != 0) fault = "scaled start";
  for (int32_t i = 0; fault.empty() && i < scaled.targetHeight; ++i) {
    brellin::LineRecord line{};
    if (IDP_PageDecodeStep(handle, &line) != 0 || line.lineIndex != i) {
      fault = "step " + std::to_string(i);
    } else {
      view->scaled.insert(view->scaled.end(), line.linePixels, line.linePixels + size_t(scaled.targetWidth) * 3);
    }
  }
  IDP_PageDecodeStop(handle);
  IDP_CloseImage(handle);
  return fault;
}

bool SameView(const HostView& a, const HostView& b) {
  return a.width == b.width && a.height == b.height && a.page == b.page && a.crop == b.crop && a.scaled == b.scaled;
}

TEST(Concurrency, HostRoadOfDifferentImagesOnEightThreadsGivesWhatOneThreadGives) {
  brellin::InitRecord record{};
  ASSERT_EQ(IDP_Init(&record), 0);
  std::vector<std::string> paths;
  std::vector<Bytes> files;
  std::vector<HostView> expected(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    paths.push_back(FixturePath(kImages[t]));
    files.push_back(ReadFile(paths.back()));
    ASSERT_FALSE(files.back().empty()) << paths.back();
    ASSERT_EQ(ViewImage(paths[t], files[t], true, &expected[t]), "") << paths[t];
  }
  const std::vector<std::string> faults = RunOnAllThreads([&](int t, int round, std::vector<std::string>* out) {
    HostView view;
    const bool fromMemory = round % 2 == 0;
    const std::string fault = ViewImage(paths[t], files[t], fromMemory, &view);
    if (!fault.empty()) {
      out->push_back(fault + " failed in round " + std::to_string(round));
    } else if (!SameView(view, expected[t])) {
      out->push_back(std::string("another picture from ") + (fromMemory ? "memory" : "the file") + " in round " +
                     std::to_string(round));
    }
  });
  EXPECT_EQ(IDP_Free(), 0);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

#endif  // BRELLIN_WHOLE_ROAD

}  // namespace

#endif  // !_WIN32
