// The reasons as a person reads them: the code's words, the numbers grouped by thousands, the
// format named as the file named it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dds/codec.h"
#include "dds/status.h"
#include "tests/builders/dds_bytes.h"

namespace {

using brellin::dds::DescribeStatus;
using brellin::dds::Fail;
using brellin::dds::FormatOrigin;
using brellin::dds::Status;
using brellin::dds::Outcome;
using brellin::dds::UnsupportedFormat;
using namespace dds_test;

// Goes through a fixed 160-byte buffer and checks the returned length against the text written.
// Since DescribeStatus returns the whole length even when it cuts, a reason too long for the
// buffer fails here as a length mismatch.
std::string Describe(const Status& status) {
  char text[160];
  const size_t length = DescribeStatus(status, text, sizeof text);
  EXPECT_EQ(length, std::strlen(text));
  return text;
}

// The reason ReadInfo gives for a file.
Status ReasonFor(const Bytes& file) {
  brellin::dds::TextureInfo info{};
  return brellin::dds::ReadInfo(file.data(), file.size(), file.size(), &info);
}

TEST(StatusText, EachReasonReadsWithItsNumbersAndFormat) {
  const Bytes rgb = LegacyHeader(1, 1, MaskFormat(kPfRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0));
  Bytes notDds = rgb;
  notDds[0] = 'X';
  const struct {
    Status status;
    const char* text;
  } rows[] = {
      {Fail(Outcome::kDataTooShort, 65664, 65000), "data too short: 65,664 bytes needed, 65,000 present"},
      {Fail(Outcome::kDataTooShort, 1000000, 999), "data too short: 1,000,000 bytes needed, 999 present"},
      {Fail(Outcome::kHeaderTooShort, 128, 100), "header too short: 128 bytes needed, 100 present"},
      {UnsupportedFormat(FormatOrigin::kFourCc, FourCc("ABCD")), "unsupported format: FourCC \"ABCD\""},
      {Status{}, "ok"},
      // From the bytes: the code and the numbers or the name the file gave.
      {ReasonFor(notDds), "not a DDS file (no \"DDS \" magic)"},
      {ReasonFor(Bytes(rgb.begin(), rgb.begin() + 100)), "header too short: 128 bytes needed, 100 present"},
      {ReasonFor(LegacyHeader(1, 1, FourCcFormat(FourCc("ABCD")))), "unsupported format: FourCC \"ABCD\""},
      {ReasonFor(LegacyHeader(1, 1, FourCcFormat(117))), "unsupported format: FourCC 117"},
      {ReasonFor(Dx10Header(1, 1, 0)), "unsupported format: DXGI_FORMAT_UNKNOWN (0)"},
      {ReasonFor(rgb), "data too short: 132 bytes needed, 128 present"},
  };
  for (const auto& row : rows) EXPECT_EQ(Describe(row.status), row.text);
}

TEST(StatusText, AShortBufferGetsTheTextCutAndTerminatedAndTheWholeLength) {
  const Status status = Fail(Outcome::kDataTooShort, 65664, 65000);
  const std::string whole = "data too short: 65,664 bytes needed, 65,000 present";
  char text[10];
  std::memset(text, 'Z', sizeof text);
  EXPECT_EQ(DescribeStatus(status, text, sizeof text), whole.size());
  EXPECT_EQ(std::string(text), whole.substr(0, sizeof text - 1));
  EXPECT_EQ(DescribeStatus(status, nullptr, 0), whole.size());
}

}  // namespace
