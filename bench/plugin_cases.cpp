/*
 * Times the plug-in's opening and decoding through a PluginSession. Each case first makes one
 * untimed call, which warms the path up and decides whether the case is reported as failed. It
 * then hands Measure a lambda that does the work once and returns the time between two clock
 * readings. The lambdas do not look at the statuses again. Closing images and freeing blocks come
 * after the second reading, so they stay out of the figure.
 */
#include "bench/plugin_cases.h"

namespace bench {

namespace {

// A case whose first call fails is reported as failed rather than timed.
TimedRow Failed(const std::string& name, const std::string& why) {
  TimedRow row;
  row.name = name;
  row.failure = why;
  return row;
}

double RectMegapixels(const brellin::HostRect& r) { return double(r.right - r.left) * double(r.bottom - r.top) / 1e6; }

// A store to a volatile is an observable effect, so the compiler has to produce the checksum
// written here.
volatile uint32_t gSink;

}  // namespace

TimedRow TimeOpenFromMemory(const PluginSession& session, const std::string& name, const std::vector<uint8_t>& bytes,
                            double megapixels, const RunSettings& settings) {
  void* handle = nullptr;
  const int32_t first = session.OpenFromMemory(bytes, &handle);
  if (first != 0) return Failed(name, session.Describe(first));
  // The trial image is closed before the measuring starts, so it does not stay in memory beside
  // the timed ones.
  session.Close(handle);
  TimedRow row;
  row.name = name;
  row.megapixels = megapixels;
  row.timing = Measure(settings.minRuns, settings.minSeconds, settings.maxRuns, [&] {
    // Starts as null in each run, so closing after a failed open does nothing.
    void* opened = nullptr;
    const double start = Now();
    session.OpenFromMemory(bytes, &opened);
    const double stop = Now();
    session.Close(opened);
    return stop - start;
  });
  return row;
}

TimedRow TimeOpenAndDecodeFromPath(const PluginSession& session, const std::string& name, const std::string& path,
                                   double megapixels, const RunSettings& settings) {
  void* handle = nullptr;
  const int32_t opened = session.OpenFromPath(path, &handle);
  if (opened != 0) return Failed(name, session.Describe(opened));
  void* dib = nullptr;
  const int32_t decoded = session.DecodePage(handle, nullptr, &dib);
  host::FreeHostBlock(dib);
  // The image is closed before the decode status is looked at, so a failed decode does not leave
  // it open.
  session.Close(handle);
  if (decoded != 0) return Failed(name, session.Describe(decoded));
  TimedRow row;
  row.name = name;
  row.megapixels = megapixels;
  // Each run opens its own image, so nothing kept in a handle by one run can speed up the next.
  row.timing = Measure(settings.minRuns, settings.minSeconds, settings.maxRuns, [&] {
    void* image = nullptr;
    void* block = nullptr;
    const double start = Now();
    session.OpenFromPath(path, &image);
    session.DecodePage(image, nullptr, &block);
    const double stop = Now();
    host::FreeHostBlock(block);
    session.Close(image);
    return stop - start;
  });
  return row;
}

// The handle stays the caller's: it is used for the trial and all the runs, and is not closed
// here.
TimedRow TimeDecode(const PluginSession& session, void* handle, const std::string& name,
                    const brellin::HostRect* crop, const RunSettings& settings) {
  int32_t width = 0, height = 0;
  session.ImageSize(handle, &width, &height);
  void* dib = nullptr;
  const int32_t first = session.DecodePage(handle, crop, &dib);
  host::FreeHostBlock(dib);
  // A success that yields no block also counts as a failure, so a decode that produced nothing is
  // not timed.
  if (first != 0 || dib == nullptr) return Failed(name, session.Describe(first));
  TimedRow row;
  row.name = name;
  row.megapixels = crop != nullptr ? RectMegapixels(*crop) : double(width) * height / 1e6;
  row.timing = Measure(settings.minRuns, settings.minSeconds, settings.maxRuns, [&] {
    void* block = nullptr;
    const double start = Now();
    session.DecodePage(handle, crop, &block);
    const double stop = Now();
    host::FreeHostBlock(block);
    return stop - start;
  });
  return row;
}

TimedRow TimeScaledDecode(const PluginSession& session, void* handle, const std::string& name,
                          const brellin::HostRect* crop, int32_t targetWidth, int32_t targetHeight,
                          const RunSettings& settings) {
  uint32_t checksum = 0;
  const int32_t first = session.ScaledDecode(handle, crop, targetWidth, targetHeight, &checksum);
  if (first != 0) return Failed(name, session.Describe(first));
  TimedRow row;
  row.name = name;
  // The size of the source plays no part: a target of 800 by 600 counts as 0.48 whether it is
  // scaled from a small image or a large one.
  row.megapixels = double(targetWidth) * targetHeight / 1e6;  // output pixels
  row.timing = Measure(settings.minRuns, settings.minSeconds, settings.maxRuns, [&] {
    const double start = Now();
    session.ScaledDecode(handle, crop, targetWidth, targetHeight, &checksum);
    return Now() - start;
  });
  gSink = checksum;
  return row;
}

}  // namespace bench
