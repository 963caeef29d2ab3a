// The codec's RGBA float sink: every format read as the RGBA sink reads it, at the format's own
// precision, and the floating-point formats' values unclamped, against values worked out outside
// the codec (numpy's and Python's readings written by tests/tools/make_dds_files.py, Mesa's BC6H
// halves, the definitions of the integer formats in double arithmetic).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dds/codec.h"
#include "dds/dxgi_formats.h"
#include "tests/builders/dds_bytes.h"
#include "tests/builders/dds_format_table.h"
#include "tests/codec/sink_buffer.h"

namespace {

using namespace dds_test;
namespace codec = brellin::dds;

constexpr codec::PixelLayout kFloat = codec::PixelLayout::kRgbaFloat;

std::vector<float> FloatsOf(const Bytes& bytes) {
  std::vector<float> floats(bytes.size() / 4);
  std::memcpy(floats.data(), bytes.data(), floats.size() * 4);
  return floats;
}

// The subresource in the layout, four values a pixel; the status of the decode.
struct Decoded {
  codec::Status status;
  Bytes rgba;
  std::vector<float> floats;
};

Decoded DecodeBoth(const Bytes& file, const codec::Subresource& which = {}) {
  Decoded d;
  d.status = DecodeInto(file, codec::PixelLayout::kRgba, &d.rgba, which, 4);
  Bytes floatBytes;
  const codec::Status floatStatus = DecodeInto(file, kFloat, &floatBytes, which, 16);
  EXPECT_EQ(floatStatus.code, d.status.code);
  d.floats = FloatsOf(floatBytes);
  return d;
}

// The byte a float means: clamped to 0..1 (NaN 0), round(v × 255) halves up.
int ByteOf(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<int>(std::floor(static_cast<double>(v) * 255 + 0.5));
}

// Every value of floats, quantised, against the RGBA bytes; a message naming the first difference.
// One case differs by 1: a premultiplied colour straightened, c ÷ a, whose byte c × 255 ÷ a is a
// tie the byte path rounds up. The float nearest that quotient lies on either side of the tie.
::testing::AssertionResult QuantisesTo(const std::vector<float>& floats, const Bytes& rgba) {
  if (floats.size() != rgba.size()) {
    return ::testing::AssertionFailure() << floats.size() << " floats for " << rgba.size() << " bytes";
  }
  for (size_t i = 0; i < floats.size(); ++i) {
    const int byte = ByteOf(floats[i]);
    const bool tie = i % 4 != 3 && std::abs(byte - rgba[i]) == 1 &&
                     std::fabs(static_cast<double>(floats[i]) * 255 - (std::min<int>(byte, rgba[i]) + 0.5)) < 1e-4;
    if (byte != rgba[i] && !tie) {
      return ::testing::AssertionFailure() << "pixel " << i / 4 << " channel " << i % 4 << ": " << floats[i]
                                           << " quantises to " << ByteOf(floats[i]) << ", RGBA has " << int(rgba[i]);
    }
  }
  return ::testing::AssertionSuccess();
}

std::string Fixture(const std::string& name) { return std::string(BRELLIN_FIXTURES_DIR) + "/" + name; }

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every format the codec reads, at a size that clips blocks and halves a pair, quantises to its
// RGBA bytes exactly.
TEST(FloatSink, EveryFormatQuantisesToItsRgbaBytes) {
  for (const FormatCase& f : EveryFormat()) {
    SCOPED_TRACE(std::string(f.name) + " " + std::to_string(f.dxgi));
    const Decoded d = DecodeBoth(MakeFile(f, 7, 5));
    ASSERT_TRUE(d.status.ok());
    EXPECT_TRUE(QuantisesTo(d.floats, d.rgba));
  }
}

std::vector<std::vector<std::string>> ReadTable(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  std::getline(in, line);  // the column names
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream cellStream(line);
    for (std::string cell; std::getline(cellStream, cell, '\t');) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// So does every fixture the manifests list (made by outside tools, the generator's, the
// subresource files), and a file the codec refuses is refused alike.
TEST(FloatSink, EveryFixtureQuantisesToItsRgbaBytes) {
  std::set<std::string> files;
  for (const auto& row : ReadTable(Fixture("manifest.tsv"))) files.insert(row[0]);
  for (const auto& row : ReadTable(Fixture("generated/generated.tsv"))) files.insert("generated/" + row[0]);
  for (const auto& row : ReadTable(Fixture("subresources/manifest.tsv"))) files.insert(row[0]);
  for (const auto& row : ReadTable(Fixture("premultiplied/manifest.tsv"))) files.insert("premultiplied/" + row[0]);
  ASSERT_FALSE(files.empty());
  for (const std::string& name : files) {
    SCOPED_TRACE(name);
    const Bytes file = ReadFile(Fixture(name));
    ASSERT_FALSE(file.empty());
    const Decoded d = DecodeBoth(file);
    if (d.status.ok()) {
      EXPECT_TRUE(QuantisesTo(d.floats, d.rgba));
    }
  }
}

bool SameFloat(float got, float want) {
  return (std::isnan(got) && std::isnan(want)) || std::memcmp(&got, &want, 4) == 0;
}

// The floating-point formats give their stored values, HDR and negatives kept: the generator's
// readings (numpy's of the half and single floats, exact fractions of R11G11B10 and R9G9B9E5).
TEST(FloatSink, FloatFormatsGiveTheirValuesUnclamped) {
  const std::set<codec::Format> floatFormats = {codec::Format::kR16F,
                                                codec::Format::kG16R16F,
                                                codec::Format::kA16B16G16R16F,
                                                codec::Format::kR32F,
                                                codec::Format::kG32R32F,
                                                codec::Format::kA32B32G32R32F,
                                                codec::Format::kR16Float,
                                                codec::Format::kR16G16B16A16Float,
                                                codec::Format::kR32Float,
                                                codec::Format::kR32G32B32Float,
                                                codec::Format::kR32G32B32A32Float,
                                                codec::Format::kR11G11B10Float,
                                                codec::Format::kR9G9B9E5SharedExp};
  std::set<codec::Format> seen;
  for (const std::vector<std::string>& row : ReadTable(Fixture("generated/generated.tsv"))) {
    const std::string name = row[0];
    const Bytes file = ReadFile(Fixture("generated/" + name));
    codec::ImageInfo info{};
    ASSERT_TRUE(codec::ReadInfo(file.data(), file.size(), file.size(), &info).ok()) << name;
    if (floatFormats.count(info.format) == 0) continue;
    SCOPED_TRACE(name);
    seen.insert(info.format);
    const std::vector<float> want =
        FloatsOf(ReadFile(Fixture("generated/" + name.substr(0, name.size() - 4) + ".rgbaf")));
    ASSERT_EQ(want.size(), size_t{info.width} * info.height * 4);
    const std::vector<float> got = DecodeBoth(file).floats;
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      ASSERT_TRUE(SameFloat(got[i], want[i])) << "value " << i << ": " << got[i] << ", want " << want[i];
    }
  }
  EXPECT_EQ(seen, floatFormats);
}

// A half's value by its definition, in double arithmetic.
float HalfValue(uint32_t half) {
  const int exponent = half >> 10 & 0x1F;
  const double mantissa = half & 0x3FF;
  const double magnitude = exponent == 0    ? std::ldexp(mantissa, -24)
                           : exponent == 31 ? (mantissa == 0 ? INFINITY : NAN)
                                            : std::ldexp(1 + mantissa / 1024, exponent - 15);
  return static_cast<float>((half & 0x8000) != 0 ? -magnitude : magnitude);
}

const char kBc6hGolden[] =
#include "tests/fixtures/blocks/bc6h.inc"
    ;
const char kBc6hSignedGolden[] =
#include "tests/fixtures/blocks/bc6hs.inc"
    ;

// Block, then 16 texels of red, green, blue halves: one record a line of hex.
std::vector<std::pair<Bytes, Bytes>> GoldenBlocks(const char* text) {
  std::vector<std::pair<Bytes, Bytes>> records;
  std::stringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#' || line.find(' ') == std::string::npos) continue;
    std::pair<Bytes, Bytes> record;
    const size_t space = line.find(' ');
    for (size_t i = 0; i + 1 < line.size(); i += 2) {
      if (i == space) ++i;
      (i < space ? record.first : record.second).push_back(uint8_t(std::stoul(line.substr(i, 2), nullptr, 16)));
    }
    records.push_back(record);
  }
  return records;
}

// BC6H: Mesa's halves of every mode and partition, as floats, in a file of one row of blocks.
TEST(FloatSink, Bc6hGivesMesasHalvesUnclamped) {
  struct Table {
    const char* text;
    uint32_t dxgi;
  };
  for (const Table& table :
       {Table{kBc6hGolden, codec::kDxgiBc6hUf16}, Table{kBc6hSignedGolden, codec::kDxgiBc6hSf16}}) {
    SCOPED_TRACE(table.dxgi);
    const std::vector<std::pair<Bytes, Bytes>> records = GoldenBlocks(table.text);
    ASSERT_FALSE(records.empty());
    const uint32_t width = static_cast<uint32_t>(records.size() * 4);
    Bytes file = Dx10Header(width, 4, table.dxgi);
    for (const auto& record : records) file = Concat(file, record.first);
    const std::vector<float> got = DecodeBoth(file).floats;
    ASSERT_EQ(got.size(), size_t{width} * 16);
    for (size_t b = 0; b < records.size(); ++b) {
      const Bytes& halves = records[b].second;
      ASSERT_EQ(halves.size(), 96u);
      for (uint32_t texel = 0; texel < 16; ++texel) {
        const size_t at = (texel / 4 * width + b * 4 + texel % 4) * 4;
        for (uint32_t c = 0; c < 3; ++c) {
          const uint32_t half = halves[6 * texel + 2 * c] | halves[6 * texel + 2 * c + 1] << 8;
          ASSERT_TRUE(SameFloat(got[at + c], HalfValue(half))) << "block " << b << " texel " << texel;
        }
        ASSERT_EQ(got[at + 3], 1.0f);
      }
    }
  }
}

// The expected values are constants, each folded to the nearest float when compiled, so no
// floating-point controls of the test's thread change them.
struct ExactCase {
  const char* name;
  Bytes file;  // one row of want.size() / 4 pixels
  std::vector<float> want;
};

ExactCase LegacyCase(const char* name, const PixelFormatFields& pf, const Bytes& data, std::vector<float> want) {
  return {name, Concat(LegacyHeader(static_cast<uint32_t>(want.size() / 4), 1, pf), data), want};
}

ExactCase DxgiCase(const char* name, uint32_t dxgi, const Bytes& data, std::vector<float> want) {
  return {name, Concat(Dx10Header(static_cast<uint32_t>(want.size() / 4), 1, dxgi), data), want};
}

// The integer formats at their own precision, each value the float nearest its definition.
TEST(FloatSink, IntegerFormatsKeepTheirPrecision) {
  const uint32_t kRgbAlpha = kPfRgb | kPfAlphaPixels;
  const ExactCase cases[] = {
      LegacyCase("L16: L / 65535", MaskFormat(kPfLuminance, 16, 0xFFFF, 0, 0, 0), Values16({0x8000, 1}),
                 {32768 / 65535.0, 32768 / 65535.0, 32768 / 65535.0, 1, 1 / 65535.0, 1 / 65535.0, 1 / 65535.0, 1}),
      DxgiCase("R10G10B10A2_UNORM: v / 1023, alpha v / 3", codec::kDxgiR10G10B10A2Unorm,
               Values32({512u | 1u << 10 | 1023u << 20 | 1u << 30}), {512 / 1023.0, 1 / 1023.0, 1, 1 / 3.0}),
      LegacyCase("G16R16: blue absent", MaskFormat(kPfRgb, 32, 0xFFFF, 0xFFFF0000, 0, 0), Values32({0x0001FFFE}),
                 {65534 / 65535.0, 1 / 65535.0, 1, 1}),
      LegacyCase("A4R4G4B4: 4 bits read as their 8-bit widening", MaskFormat(kRgbAlpha, 16, 0xF00, 0xF0, 0xF, 0xF000),
                 Values16({0x7A5F}), {170 / 255.0, 85 / 255.0, 1, 119 / 255.0}),
      DxgiCase("R16G16B16A16_UNORM", codec::kDxgiR16G16B16A16Unorm, Values16({0xFFFF, 0, 0x8080, 0x1234}),
               {1, 0, 0x8080 / 65535.0, 0x1234 / 65535.0}),
      DxgiCase("R16G16B16A16_SNORM: -1..1 onto 0..1, -32768 as -32767", codec::kDxgiR16G16B16A16Snorm,
               Values16({0x8000, 0x8001, 0, 0x7FFF}), {0, 0, 0.5, 1}),
      DxgiCase("R16G16B16A16_SNORM: one step", codec::kDxgiR16G16B16A16Snorm, Values16({1, 0xFFFF, 0x4000, 0x7FFF}),
               {32768 / 65534.0, 32766 / 65534.0, (0x4000 + 32767) / 65534.0, 1}),
      DxgiCase("R32G32B32A32_UINT: v / (2^32 - 1)", 3, Values32({0x80000000u, 1, 0xFFFFFFFFu, 0}),
               {2147483648.0 / 4294967295.0, 1 / 4294967295.0, 1, 0}),
      DxgiCase("R8G8B8A8_SNORM", codec::kDxgiR8G8B8A8Snorm, {0x81, 0x7F, 0, 0x80}, {0, 1, 0.5, 0}),
      DxgiCase("R32G32B32A32_FLOAT: HDR and negatives", codec::kDxgiR32G32B32A32Float, Floats({2.5f, -1, 65504, 0.25f}),
               {2.5, -1, 65504, 0.25}),
      DxgiCase("R16G16B16A16_FLOAT: -2, a half denormal, 1024, 0.5", codec::kDxgiR16G16B16A16Float,
               Values16({0xC000, 0x0001, 0x6400, 0x3800}), {-2, 0x1p-24, 1024, 0.5}),
      DxgiCase("R9G9B9E5: 511 × 2^7", codec::kDxgiR9G9B9E5SharedExp, Values32({511u | 1u << 9 | 31u << 27}),
               {511 * 128.0, 128, 0, 1}),
      DxgiCase("R11G11B10_FLOAT: red 4.0 (exponent 17)", codec::kDxgiR11G11B10Float, Values32({17u << 6}),
               {4, 0, 0, 1}),
      LegacyCase("P8: the entry's bytes / 255", MaskFormat(kPfPalette8, 8, 0, 0, 0, 0), Concat(TestPalette(), {0}),
                 {10 / 255.0, 20 / 255.0, 30 / 255.0, 1}),
  };
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<float> got = DecodeBoth(c.file).floats;
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.want[i]) << "value " << i;
  }
}

// A refusal writes nothing, a sink whose pitch holds 4-byte pixels is too narrow, and bands of
// rows, decoded apart or by DecodeRows, give the bytes of the whole decode.
TEST(FloatSink, RefusalsLeaveTheSinkAndBandsMatchTheWhole) {
  const FormatCase* bc6h = nullptr;
  const std::vector<FormatCase> formats = EveryFormat();
  for (const FormatCase& f : formats) {
    if (f.dxgi == codec::kDxgiBc6hSf16) bc6h = &f;
  }
  ASSERT_NE(bc6h, nullptr);
  const Bytes file = MakeFile(*bc6h, 9, 10);

  SinkBuffer narrow(9, 10, codec::PixelLayout::kRgba);  // pitch 36
  codec::PixelSink sink = narrow.sink();
  sink.layout = kFloat;
  EXPECT_EQ(codec::Decode(file.data(), file.size(), {}, sink).code, codec::StatusCode::kSinkMismatch);
  EXPECT_EQ(narrow.bytes(), Bytes(narrow.bytes().size(), 0xA5));

  const Bytes cut(file.begin(), file.end() - 1);
  SinkBuffer untouched(9, 10, kFloat);
  EXPECT_EQ(codec::Decode(cut.data(), cut.size(), {}, untouched.sink()).code, codec::StatusCode::kDataTooShort);
  EXPECT_EQ(untouched.bytes(), Bytes(untouched.bytes().size(), 0xA5));

  const codec::BandRunner* runs[] = {nullptr, TestBands()};
  for (const FormatCase& f : formats) {
    SCOPED_TRACE(std::string(f.name) + " " + std::to_string(f.dxgi));
    const Bytes image = MakeFile(f, 9, 10);
    SinkBuffer whole(9, 10, kFloat, 8);
    ASSERT_TRUE(codec::Decode(image.data(), image.size(), {}, whole.sink()).ok());
    static const OneRowBands threeThreads(3);
    SinkBuffer banded(9, 10, kFloat, 8);
    ASSERT_TRUE(codec::Decode(image.data(), image.size(), {}, banded.sink(), &threeThreads).ok());
    EXPECT_EQ(banded.bytes(), whole.bytes());

    codec::SubresourceRange range{};
    ASSERT_TRUE(codec::LocateSubresource(image.data(), image.size(), image.size(), {}, &range).ok());
    SinkBuffer rows(9, 10, kFloat, 8);
    for (uint32_t row = 0; row < range.rowCount; ++row) {
      const uint8_t* bytes = image.data() + range.offset + row * range.rowBytes;
      ASSERT_TRUE(
          codec::DecodeRows(image.data(), image.size(), image.size(), {}, row, 1, bytes, rows.sink(), runs[row % 2])
              .ok());
    }
    EXPECT_EQ(rows.bytes(), whole.bytes());
  }
}

}  // namespace
