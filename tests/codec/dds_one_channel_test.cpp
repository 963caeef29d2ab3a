// One colour channel shown grey in each of the codec's sinks, the readings the texture library
// defines kept, and two channels kept red and green (tests/builders/one_channel_cases.h).
#include <gtest/gtest.h>

#include "tests/builders/one_channel_cases.h"
#include "tests/codec/sink_buffer.h"
#include "tests/codec/status_printing.h"

namespace {

using brellin::dds::PixelLayout;
using brellin::dds::StatusCode;
using namespace dds_test;

// The bytes each layout must hold for red, green, blue, alpha pixels.
Bytes InLayout(const Bytes& rgba, PixelLayout layout) {
  Bytes out;
  for (size_t at = 0; at + 4 <= rgba.size(); at += 4) {
    const uint8_t r = rgba[at], g = rgba[at + 1], b = rgba[at + 2], a = rgba[at + 3];
    if (layout == PixelLayout::kRgba) out.insert(out.end(), {r, g, b, a});
    if (layout == PixelLayout::kBgrx) out.insert(out.end(), {b, g, r, 255});
    if (layout == PixelLayout::kBgr) out.insert(out.end(), {b, g, r});
  }
  return out;
}

void ExpectInEveryLayout(const std::vector<ChannelCase>& cases) {
  for (const ChannelCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (PixelLayout layout : {PixelLayout::kBgr, PixelLayout::kBgrx, PixelLayout::kRgba}) {
      SCOPED_TRACE(int(layout));
      Bytes pixels;
      ASSERT_EQ(DecodeInto(c.file, layout, &pixels, {}, brellin::dds::BytesPerPixel(layout)).code, StatusCode::kOk);
      EXPECT_EQ(pixels, InLayout(c.rgba, layout));
    }
  }
}

TEST(OneChannel, FormatsTheTextureLibraryDoesNotReadAreGreyInEverySink) { ExpectInEveryLayout(OneChannelCases()); }

TEST(OneChannel, LegacyFloatsLuminanceAndTwoChannelsKeepTheirReading) { ExpectInEveryLayout(KeptReadingCases()); }

}  // namespace
