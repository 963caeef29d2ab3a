// The band runner: every row once, whatever the threads; a job below the least band size or
// without workers on the calling thread alone; and the codec's bands, at awkward sizes, writing
// exactly the bytes of one thread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "dds/codec.h"
#include "parallel/band_runner.h"
#include "parallel/worker_budget.h"
#include "tests/unit/dds_test_files.h"

namespace {

namespace codec = brellin::dds;
using brellin::parallel::SystemThreads;
using brellin::parallel::ThreadedBandRunner;
using brellin::parallel::WorkerEntry;
using brellin::parallel::WorkerThreads;
using dds_test::Bytes;

// Starts the first `allowed` threads it is asked for and refuses the rest, as a host out of
// address space or thread handles would.
class RationedThreads final : public WorkerThreads {
 public:
  // The allowance covers the object's whole life: Join does not give a place back, so with 1
  // allowed a second Start is refused even after the first thread has ended. The counters are
  // plain ints, so Start and Join must not run on two threads at once.
  explicit RationedThreads(int allowed) : allowed_(allowed) {}
  bool Start(WorkerEntry entry, void* argument, Handle* handle) override {
    // Counted before any refusal, so asked() == 0 proves that no thread was even requested, which
    // started() alone could not show.
    ++asked_;
    if (started_ >= allowed_) return false;
    // A thread the system itself refuses is not counted as started, so joined() can still be
    // compared with started() on a short-handed host.
    if (!SystemThreads().Start(entry, argument, handle)) return false;
    ++started_;
    return true;
  }
  void Join(Handle handle) override {
    ++joined_;
    SystemThreads().Join(handle);
  }
  int asked() const { return asked_; }
  int started() const { return started_; }
  int joined() const { return joined_; }

 private:
  int allowed_;
  int asked_ = 0;
  int started_ = 0;
  int joined_ = 0;
};

// Counts how often each row is done, on which threads, and whether a thread number was ever
// out of range or in use by two bands at once.
struct RowLedger {
  RowLedger(uint32_t rows, uint32_t numbers) : counts(rows), numbers(numbers), inUse(numbers) {}
  std::vector<std::atomic<int>> counts;
  uint32_t numbers;  // thread numbers allowed: the lesser of the runner's Threads() and the rows
  std::vector<std::atomic<int>> inUse;
  std::atomic<bool> numberFault{false};
  std::mutex mutex;
  std::vector<std::thread::id> threads;
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<uint32_t> callingThreadNumbers;

  static void Visit(void* context, uint32_t thread, uint32_t begin, uint32_t end) {
    auto& ledger = *static_cast<RowLedger*>(context);
    if (thread >= ledger.numbers || ledger.inUse[thread].exchange(1) != 0) {
      ledger.numberFault = true;
      return;
    }
    for (uint32_t row = begin; row < end; ++row) ledger.counts[row].fetch_add(1);
    std::this_thread::yield();  // room for another band to take the same number, were it wrong
    ledger.inUse[thread] = 0;
    std::lock_guard<std::mutex> lock(ledger.mutex);
    ledger.threads.push_back(std::this_thread::get_id());
    if (std::this_thread::get_id() == ledger.caller) ledger.callingThreadNumbers.push_back(thread);
  }
  // Every number in range and held by one band at a time; the calling thread is number 0.
  bool NumbersHeld() const {
    for (uint32_t number : callingThreadNumbers) {
      if (number != 0) return false;
    }
    return !numberFault;
  }
  bool EveryRowOnce() const {
    for (const auto& count : counts) {
      if (count.load() != 1) return false;
    }
    return true;
  }
  bool OnlyOn(std::thread::id id) const {
    for (const std::thread::id& thread : threads) {
      if (thread != id) return false;
    }
    return true;
  }
};

TEST(BandRunner, EveryRowOnceWhateverTheThreadsAndTheBandSize) {
  struct Case {
    uint32_t rows;
    uint64_t bytesPerRow;
    uint32_t threads;
    uint64_t minBandBytes;
  };
  const Case cases[] = {{1, 1 << 20, 8, 0},     {2, 1, 8, 0},       {7, 100, 8, 0},     {1000, 4096, 8, 0},
                        {1025, 4096, 3, 0},     {4099, 52, 16, 0},  {5, 1 << 20, 64, 0}, {1000, 4096, 1, 0},
                        {1000, 4096, 8, 1 << 30}, {4096, 16384, 8, 1 << 20}};
  for (const Case& c : cases) {
    RationedThreads threads(64);
    const ThreadedBandRunner runner(threads, c.threads, c.minBandBytes);
    EXPECT_EQ(runner.Threads(), c.threads);
    RowLedger ledger(c.rows, c.threads < c.rows ? c.threads : c.rows);
    runner.Run(c.rows, c.bytesPerRow, RowLedger::Visit, &ledger);
    EXPECT_TRUE(ledger.EveryRowOnce()) << c.rows << " rows on " << c.threads << " threads";
    EXPECT_TRUE(ledger.NumbersHeld()) << c.rows << " rows on " << c.threads << " threads";
    EXPECT_EQ(threads.joined(), threads.started()) << c.rows << " rows on " << c.threads << " threads";
    EXPECT_LT(threads.started(), static_cast<int>(c.threads > c.rows ? c.rows : c.threads));
  }
}

TEST(BandRunner, SmallJobsAndOneThreadStayOnTheCallingThread) {
  struct Case {
    uint32_t rows;
    uint64_t bytesPerRow;
    uint32_t threads;
  };
  // Below two bands of the least size; a job of one row; BRELLIN_THREADS=1.
  const Case cases[] = {{64, 256 * 3 * 4, 16}, {1, 1 << 30, 16}, {4096, 16384, 1}};
  for (const Case& c : cases) {
    RationedThreads threads(64);
    RowLedger ledger(c.rows, 1);
    ThreadedBandRunner(threads, c.threads, brellin::parallel::kMinBandBytes)
        .Run(c.rows, c.bytesPerRow, RowLedger::Visit, &ledger);
    EXPECT_TRUE(ledger.EveryRowOnce());
    EXPECT_EQ(threads.asked(), 0) << c.rows << " rows of " << c.bytesPerRow;
    EXPECT_TRUE(ledger.OnlyOn(std::this_thread::get_id()));
  }
}

TEST(BandRunner, RefusedThreadsLeaveTheirBandsToTheOthersAndTheBudgetWhole) {
  for (int allowed : {0, 1, 3}) {
    RationedThreads threads(allowed);
    RowLedger ledger(4096, 8);
    ThreadedBandRunner(threads, 8, 0).Run(4096, 4096, RowLedger::Visit, &ledger);
    EXPECT_TRUE(ledger.EveryRowOnce()) << allowed << " threads allowed";
    EXPECT_TRUE(ledger.NumbersHeld()) << allowed << " threads allowed";
    EXPECT_EQ(threads.joined(), threads.started());
    if (allowed == 0) {
      EXPECT_TRUE(ledger.OnlyOn(std::this_thread::get_id()));
    }
    // Every worker taken from the budget, started or refused, went back to it.
    const uint32_t budget = brellin::parallel::UsableHardwareThreads() - 1;
    const uint32_t taken = brellin::parallel::TakeWorkers(budget);
    EXPECT_EQ(taken, budget);
    brellin::parallel::ReturnWorkers(taken);
  }
}

// A DDS file of the given header with its first subresource filled with a fixed pseudo-random
// stream: every block mode and every row format's value range is reached at these sizes.
Bytes FileWithNoise(Bytes header, size_t extraHead = 0) {
  header.resize(header.size() + extraHead, 0);
  codec::TextureInfo info{};
  const codec::Status status = codec::ReadInfo(header.data(), header.size(), UINT64_MAX / 2, &info);
  EXPECT_TRUE(status.code == codec::Outcome::kOk || status.code == codec::Outcome::kDataTooShort);
  codec::SubresourceRange range{};
  EXPECT_TRUE(codec::LocateSubresource(header.data(), header.size(), UINT64_MAX / 2, codec::Subresource{}, &range).ok());
  Bytes file = header;
  file.resize(static_cast<size_t>(range.offset + range.bytes));
  uint32_t state = 0x2545F491u;
  for (size_t i = header.size(); i < file.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    file[i] = static_cast<uint8_t>(state >> 24);
  }
  return file;
}

struct DecodeCase {
  const char* name;
  Bytes file;
};

// Keep the P8 file last: the refusal test below takes it with back().
std::vector<DecodeCase> AwkwardFiles() {
  using namespace dds_test;
  const PixelFormatFields argb = MaskFormat(kPfRgb | kPfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
  const PixelFormatFields p8 = {kPfPalette8, 0, 8, 0, 0, 0, 0};
  Bytes paletted = LegacyHeader(301, 67, p8);
  paletted = Concat(paletted, TestPalette());
  // Most sizes are not multiples of 4, so edge blocks are cut: 5x4099 is 2 blocks by 1025, and the
  // last block row holds only 3 pixel rows.
  return {
      {"BC1 4096x5", FileWithNoise(Dx10Header(4096, 5, 71))},
      {"A8R8G8B8 13x4099", FileWithNoise(LegacyHeader(13, 4099, argb))},
      {"BC1 5x4099", FileWithNoise(Dx10Header(5, 4099, 71))},
      {"BC2 37x29", FileWithNoise(Dx10Header(37, 29, 74))},
      {"BC3 1023x66", FileWithNoise(Dx10Header(1023, 66, 77))},
      {"BC4 17x130", FileWithNoise(Dx10Header(17, 130, 80))},
      {"BC5 130x17", FileWithNoise(Dx10Header(130, 17, 83))},
      {"BC6H 61x243", FileWithNoise(Dx10Header(61, 243, 95))},
      {"BC6H signed 243x61", FileWithNoise(Dx10Header(243, 61, 96))},
      {"BC7 250x131", FileWithNoise(Dx10Header(250, 131, 98))},
      {"R16G16B16A16 float 99x101", FileWithNoise(Dx10Header(99, 101, 10))},
      {"YUY2 38x77", FileWithNoise(Dx10Header(38, 77, 107))},
      {"P8 301x67", FileWithNoise(paletted)},
  };
}

// The sink's bytes after a decode into memory first filled with 0xCD, padding included.
Bytes DecodeWith(const Bytes& file, codec::PixelLayout layout, const codec::BandRunner* runner, codec::Status* status) {
  codec::TextureInfo info{};
  EXPECT_TRUE(codec::ReadInfo(file.data(), file.size(), file.size(), &info).ok());
  const ptrdiff_t pitch = static_cast<ptrdiff_t>(info.width * codec::BytesPerPixel(layout) + 5);
  Bytes pixels(static_cast<size_t>(pitch) * info.height, 0xCD);
  const codec::PixelSink sink{pixels.data(), pitch, info.width, info.height, layout};
  *status = codec::Decode(file.data(), file.size(), codec::Subresource{}, sink, runner);
  return pixels;
}

TEST(BandDecode, BandsOnManyThreadsWriteTheBytesOfOne) {
  // A least band size of 0 lets even the smallest of these files be split; the usual floor would
  // keep them on the calling thread.
  const ThreadedBandRunner many(SystemThreads(), 8, 0);
  RationedThreads none(0);
  const ThreadedBandRunner refused(none, 8, 0);
  for (const DecodeCase& c : AwkwardFiles()) {
    for (codec::PixelLayout layout : {codec::PixelLayout::kBgr, codec::PixelLayout::kBgrx, codec::PixelLayout::kRgba}) {
      codec::Status alone{}, banded{}, leftToCaller{};
      const Bytes expected = DecodeWith(c.file, layout, nullptr, &alone);
      // Stops here on failure, since two failed decodes could leave equal, untouched buffers and
      // pass the comparisons.
      ASSERT_TRUE(alone.ok()) << c.name;
      EXPECT_TRUE(DecodeWith(c.file, layout, &many, &banded) == expected) << c.name;
      EXPECT_TRUE(DecodeWith(c.file, layout, &refused, &leftToCaller) == expected) << c.name;
      EXPECT_TRUE(banded.ok() && leftToCaller.ok()) << c.name;
    }
  }
}

// Unit rows handed over a band at a time, as a file read in bands is, at band sizes that do and
// do not divide the rows.
TEST(BandDecode, RowsDecodedABandAtATimeWriteTheWholeDecode) {
  const ThreadedBandRunner many(SystemThreads(), 8, 0);
  for (const DecodeCase& c : AwkwardFiles()) {
    codec::Status status{};
    const Bytes expected = DecodeWith(c.file, codec::PixelLayout::kBgr, nullptr, &status);
    codec::SubresourceRange range{};
    ASSERT_TRUE(codec::LocateSubresource(c.file.data(), c.file.size(), c.file.size(), {}, &range).ok());
    // For 4099 rows these are 1, 3, 2050 and 4099: threes leave a last band of 1, and the half
    // plus one gives 2050 and 2049.
    const uint32_t rowsPerBand[] = {1, 3, range.rowCount / 2 + 1, range.rowCount};
    for (uint32_t band : rowsPerBand) {
      const ptrdiff_t pitch = static_cast<ptrdiff_t>(range.width * 3 + 5);
      // A fresh buffer for each band size, so rows written by the previous size cannot hide a
      // skipped one.
      Bytes pixels(static_cast<size_t>(pitch) * range.height, 0xCD);
      const codec::PixelSink sink{pixels.data(), pitch, range.width, range.height, codec::PixelLayout::kBgr};
      for (uint32_t first = 0; first < range.rowCount; first += band) {
        // Written as a subtraction from rowCount so the last band stops at the end: at first =
        // 4098 of 4099 rows, a band of 3 becomes 1.
        const uint32_t count = range.rowCount - first < band ? range.rowCount - first : band;
        const uint8_t* rows = c.file.data() + range.offset + first * range.rowBytes;
        // The head passed is only the bytes before the pixels, and rows points at this band's
        // first row, while the sink is the whole image and first places the band in it.
        ASSERT_TRUE(codec::DecodeRows(c.file.data(), static_cast<size_t>(range.offset), c.file.size(), {}, first,
                                      count, rows, sink, &many)
                        .ok())
            << c.name;
      }
      EXPECT_TRUE(pixels == expected) << c.name << " in bands of " << band << " rows";
    }
  }
}

// Described once from a copy of the headers and palette that is gone before the first band: the
// prepared value stands on its own, as a file's bands read long after its head do.
TEST(BandDecode, ASubresourcePreparedOnceDecodesEveryBandWithoutItsHeaders) {
  for (const DecodeCase& c : AwkwardFiles()) {
    codec::Status status{};
    const Bytes expected = DecodeWith(c.file, codec::PixelLayout::kBgr, nullptr, &status);
    codec::PreparedSubresource prepared;
    {
      codec::SubresourceRange range{};
      ASSERT_TRUE(codec::LocateSubresource(c.file.data(), c.file.size(), c.file.size(), {}, &range).ok());
      const Bytes head(c.file.begin(), c.file.begin() + static_cast<ptrdiff_t>(range.offset));
      ASSERT_TRUE(codec::PrepareSubresource(head.data(), head.size(), c.file.size(), {}, &prepared).ok()) << c.name;
    }
    const codec::SubresourceRange& range = prepared.range;
    const ptrdiff_t pitch = static_cast<ptrdiff_t>(range.width * 3 + 5);
    Bytes pixels(static_cast<size_t>(pitch) * range.height, 0xCD);
    const codec::PixelSink sink{pixels.data(), pitch, range.width, range.height, codec::PixelLayout::kBgr};
    for (uint32_t first = 0; first < range.rowCount; first += 3) {
      const uint32_t count = range.rowCount - first < 3 ? range.rowCount - first : 3;
      const Bytes rows(c.file.begin() + static_cast<ptrdiff_t>(range.offset + first * range.rowBytes),
                       c.file.begin() + static_cast<ptrdiff_t>(range.offset + (first + count) * range.rowBytes));
      ASSERT_TRUE(codec::DecodeRows(prepared, first, count, rows.data(), sink).ok()) << c.name;
    }
    EXPECT_TRUE(pixels == expected) << c.name;
  }
}

TEST(BandDecode, RowsOutsideTheSubresourceOrAHeadWithoutItsPaletteAreRefused) {
  const Bytes file = AwkwardFiles().back().file;  // P8: the palette follows the header
  codec::SubresourceRange range{};
  ASSERT_TRUE(codec::LocateSubresource(file.data(), file.size(), file.size(), {}, &range).ok());
  Bytes pixels(size_t{range.width} * 3 * range.height, 0xCD);
  const Bytes untouched = pixels;
  const codec::PixelSink sink{pixels.data(), ptrdiff_t(range.width * 3), range.width, range.height,
                              codec::PixelLayout::kBgr};
  const uint8_t* rows = file.data() + range.offset;
  const size_t head = static_cast<size_t>(range.offset);
  EXPECT_EQ(codec::DecodeRows(file.data(), head, file.size(), {}, range.rowCount, 1, rows, sink).code,
            codec::Outcome::kBadArgument);
  EXPECT_EQ(codec::DecodeRows(file.data(), head, file.size(), {}, 1, range.rowCount, rows, sink).code,
            codec::Outcome::kBadArgument);
  EXPECT_EQ(codec::DecodeRows(file.data(), head, file.size(), {}, 0, 1, nullptr, sink).code,
            codec::Outcome::kBadArgument);
  EXPECT_EQ(codec::DecodeRows(file.data(), head - 1, file.size(), {}, 0, 1, rows, sink).code,
            codec::Outcome::kDataTooShort);
  EXPECT_EQ(codec::DecodeRows(file.data(), head, file.size() - 1, {}, 0, 1, rows, sink).code,
            codec::Outcome::kDataTooShort);
  // A prepared value the codec did not make, and the refusals of preparing.
  const codec::PreparedSubresource never{};
  EXPECT_EQ(codec::DecodeRows(never, 0, 1, rows, sink).code, codec::Outcome::kBadArgument);
  codec::PreparedSubresource prepared;
  EXPECT_EQ(codec::PrepareSubresource(file.data(), head - 1, file.size(), {}, &prepared).code,
            codec::Outcome::kDataTooShort);
  EXPECT_EQ(codec::PrepareSubresource(file.data(), head, file.size() - 1, {}, &prepared).code,
            codec::Outcome::kDataTooShort);
  EXPECT_EQ(codec::PrepareSubresource(file.data(), head, file.size(), {1, 0, 0}, &prepared).code,
            codec::Outcome::kNoSuchSubresource);
  EXPECT_TRUE(pixels == untouched);
}

}  // namespace
