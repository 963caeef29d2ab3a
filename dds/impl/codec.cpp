#include "dds/codec.h"

#include <cstring>
#include <type_traits>

#include "base/float_controls.h"
#include "dds/impl/dds_image.h"
#include "dds/impl/dds_rows.h"
#include "dds/impl/dds_tiles.h"
#include "dds/impl/format_table.h"

namespace brellin::dds {

namespace {

Status Describe(const uint8_t* head, size_t headSize, uint64_t fileSize, ImageDescription* description) {
  if (head == nullptr || headSize == 0) return Fail(Outcome::kBadArgument);
  return DescribeImage(head, headSize, fileSize, description);
}

// The file described from its head and one subresource placed in it.
Status DescribeAndPlace(const uint8_t* head, size_t headSize, uint64_t fileSize, const Subresource& which,
                        ImageDescription* description, uint64_t* offset, LevelLayout* level) {
  const Status status = Describe(head, headSize, fileSize, description);
  if (!status.ok()) return status;
  return PlaceSubresource(description->layout, description->format, which, offset, level);
}

// What PreparedSubresource::described holds: the pixels' format and the subresource's level, and
// a mark that the codec made it.
struct Described {
  uint32_t mark;
  PixelFormatInfo format;
  LevelLayout level;
};
constexpr uint32_t kDescribedMark = 0x44445321;  // "!SDD"
static_assert(sizeof(Described) <= sizeof(PreparedSubresource::described), "the description fits its place");
static_assert(alignof(Described) <= alignof(PreparedSubresource), "the description's place is aligned for it");
static_assert(std::is_trivially_copyable_v<Described>, "the description is copied as bytes");

// The description a prepared value holds; false for one the codec did not make.
bool ReadDescribed(const PreparedSubresource& prepared, Described* described) {
  std::memcpy(described, prepared.described, sizeof *described);
  return described->mark == kDescribedMark;
}

// One decode's unit rows [firstRow, firstRow + the band's rows), cut into bands that each write
// their own pixel rows; block rows stay whole, so no two bands touch one pixel.
struct RowJob {
  const PixelFormatInfo* format;
  LevelLayout level;    // the whole subresource
  uint32_t unitHeight;  // pixel rows of one unit row
  uint32_t firstRow;    // the unit row that pixels starts at
  const uint8_t* pixels;
  const uint8_t* palette;
  PixelSink sink;  // the whole subresource
};

// Writes job rows [begin, end); false, with nothing written, for a format the row writers refuse.
bool WriteBand(const RowJob& job, uint32_t begin, uint32_t end) {
  const uint32_t top = (job.firstRow + begin) * job.unitHeight;
  LevelLayout band = job.level;
  band.rowCount = end - begin;
  band.height = top >= job.level.height ? 0 : job.level.height - top;
  if (band.height > band.rowCount * job.unitHeight) band.height = band.rowCount * job.unitHeight;
  band.sliceBytes = band.rowBytes * band.rowCount;
  const uint8_t* pixels = job.pixels + static_cast<size_t>(begin) * static_cast<size_t>(job.level.rowBytes);
  PixelSink sink = job.sink;
  sink.bits += static_cast<ptrdiff_t>(top) * sink.pitch;
  sink.height = band.height;
  if (IsBlockDecoder(job.format->decoder)) {
    WriteBlockImage(*job.format, band, pixels, sink);
    return true;
  }
  return WriteRowImage(*job.format, band, pixels, job.palette, sink);
}

void WriteBandOf(void* context, uint32_t, uint32_t begin, uint32_t end) {
  WriteBand(*static_cast<const RowJob*>(context), begin, end);
}

}  // namespace

Status PrepareSubresource(const uint8_t* head, size_t headSize, uint64_t fileSize, const Subresource& which,
                          PreparedSubresource* prepared) {
  if (prepared == nullptr) return Fail(Outcome::kBadArgument);
  ImageDescription description;
  Described described{kDescribedMark, {}, {}};
  uint64_t offset = 0;
  Status status = DescribeAndPlace(head, headSize, fileSize, which, &description, &offset, &described.level);
  if (!status.ok()) return status;
  const LevelLayout& level = described.level;
  if (!RangeWithin(offset, level.sliceBytes, fileSize)) {
    return Fail(Outcome::kDataTooShort, RangeEnd(offset, level.sliceBytes), fileSize);
  }
  described.format = description.format;
  const uint64_t paletteOffset = description.layout.paletteOffset;
  if (described.format.hasPalette && !RangeWithin(paletteOffset, kPaletteBytes, headSize)) {
    return Fail(Outcome::kDataTooShort, RangeEnd(paletteOffset, kPaletteBytes), headSize);
  }
  prepared->range = SubresourceRange{offset,      level.sliceBytes, level.width,
                                     level.height, level.rowBytes,   level.rowCount,
                                     described.format.unitHeight, described.format.unitWidth};
  std::memcpy(prepared->described, &described, sizeof described);
  if (described.format.hasPalette) std::memcpy(prepared->palette, head + paletteOffset, kPaletteBytes);
  return kOk;
}

Status DecodeRows(const PreparedSubresource& prepared, uint32_t firstRow, uint32_t rowCount, const uint8_t* rows,
                  const PixelSink& sink, const BandRunner* runner) {
  Described described;
  if (!ReadDescribed(prepared, &described)) return Fail(Outcome::kBadArgument);
  const LevelLayout& level = described.level;
  if (rows == nullptr || firstRow > level.rowCount || rowCount > level.rowCount - firstRow) {
    return Fail(Outcome::kBadArgument);
  }
  const uint32_t pixelBytes = BytesPerPixel(sink.layout);
  if (sink.bits == nullptr || sink.width != level.width || sink.height != level.height ||
      sink.pitch < static_cast<int64_t>(sink.width) * pixelBytes) {
    return Fail(Outcome::kSinkMismatch);
  }
  const PixelFormatInfo& format = described.format;
  const RowJob job{&format, level, format.unitHeight, firstRow, rows, format.hasPalette ? prepared.palette : nullptr,
                   sink};
  // BC6H's SSE2 palettes raise the inexact flag; the caller's flags stay as they were.
  const KeepFloatControls keep;
  // A band of no rows writes nothing: it asks only whether the row writers take the format.
  if (!WriteBand(job, 0, 0)) return UnsupportedFormat(FormatOrigin::kNone, 0);
  const uint64_t bytesPerRow = uint64_t{format.unitHeight} * level.width * pixelBytes;
  if (runner != nullptr && rowCount > 1) {
    runner->Run(rowCount, bytesPerRow, WriteBandOf, const_cast<RowJob*>(&job));
  } else {
    WriteBand(job, 0, rowCount);
  }
  return kOk;
}

Status ReadInfo(const uint8_t* head, size_t headSize, uint64_t fileSize, TextureInfo* info) {
  if (info == nullptr) return Fail(Outcome::kBadArgument);
  ImageDescription description;
  const Status status = Describe(head, headSize, fileSize, &description);
  if (!status.ok()) return status;
  const ImageLayout& layout = description.layout;
  const Format format = description.format.format;
  *info = TextureInfo{layout.width,
                      layout.height,
                      layout.depth,
                      layout.mipLevels,
                      layout.faces,
                      layout.arraySize,
                      format,
                      ReadAlphaMode(description.container, format),
                      RowOf(format).d3dFormat,
                      description.container.hasDx10,
                      layout.firstEnd,
                      layout.endOffset,
                      layout.dataOffset,
                      description.format.hasPalette ? layout.paletteOffset : 0,
                      description.format.hasPalette ? static_cast<uint32_t>(kPaletteBytes) : 0};
  return kOk;
}

Status LocateSubresource(const uint8_t* head, size_t headSize, uint64_t fileSize, const Subresource& which,
                         SubresourceRange* range) {
  if (range == nullptr) return Fail(Outcome::kBadArgument);
  ImageDescription description;
  uint64_t offset = 0;
  LevelLayout level;
  const Status status = DescribeAndPlace(head, headSize, fileSize, which, &description, &offset, &level);
  if (status.ok()) {
    *range = SubresourceRange{offset,
                              level.sliceBytes,
                              level.width,
                              level.height,
                              level.rowBytes,
                              level.rowCount,
                              description.format.unitHeight,
                              description.format.unitWidth};
  }
  return status;
}

Status Decode(const uint8_t* data, size_t size, const Subresource& which, const PixelSink& sink,
              const BandRunner* runner) {
  PreparedSubresource prepared;
  const Status status = PrepareSubresource(data, size, size, which, &prepared);
  if (!status.ok()) return status;
  return DecodeRows(prepared, 0, prepared.range.rowCount, data + prepared.range.offset, sink, runner);
}

Status DecodeRows(const uint8_t* head, size_t headSize, uint64_t fileSize, const Subresource& which, uint32_t firstRow,
                  uint32_t rowCount, const uint8_t* rows, const PixelSink& sink, const BandRunner* runner) {
  PreparedSubresource prepared;
  const Status status = PrepareSubresource(head, headSize, fileSize, which, &prepared);
  if (!status.ok()) return status;
  return DecodeRows(prepared, firstRow, rowCount, rows, sink, runner);
}

}  // namespace brellin::dds
