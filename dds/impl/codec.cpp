#include "dds/codec.h"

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

// One subresource to decode: the file described and the subresource placed in it.
struct Placed {
  ImageDescription description;
  uint64_t offset = 0;
  LevelLayout level;
};

// The same, kDataTooShort unless the file's bytes hold the whole subresource.
Status PlacePresent(const uint8_t* head, size_t headSize, uint64_t fileSize, const Subresource& which, Placed* placed) {
  const Status status =
      DescribeAndPlace(head, headSize, fileSize, which, &placed->description, &placed->offset, &placed->level);
  if (!status.ok()) return status;
  const uint64_t bytes = placed->level.sliceBytes;
  return RangeWithin(placed->offset, bytes, fileSize)
             ? kOk
             : Fail(Outcome::kDataTooShort, RangeEnd(placed->offset, bytes), fileSize);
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

// data holds the file's first size bytes: the palette, where the format has one, lies among them.
Status WriteUnitRows(const ImageDescription& description, const LevelLayout& level, uint32_t firstRow,
                     uint32_t rowCount, const uint8_t* pixels, const uint8_t* data, size_t size, const PixelSink& sink,
                     const BandRunner* runner) {
  const uint32_t pixelBytes = BytesPerPixel(sink.layout);
  if (sink.bits == nullptr || sink.width != level.width || sink.height != level.height ||
      sink.pitch < static_cast<int64_t>(sink.width) * pixelBytes) {
    return Fail(Outcome::kSinkMismatch);
  }
  const PixelFormatInfo& format = description.format;
  const uint8_t* palette = nullptr;
  if (format.hasPalette) {
    if (!RangeWithin(description.layout.paletteOffset, kPaletteBytes, size)) {
      return Fail(Outcome::kDataTooShort, RangeEnd(description.layout.paletteOffset, kPaletteBytes), size);
    }
    palette = data + description.layout.paletteOffset;
  }
  const RowJob job{&format, level, format.unitHeight, firstRow, pixels, palette, sink};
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

}  // namespace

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
  Placed placed;
  const Status status = PlacePresent(data, size, size, which, &placed);
  if (!status.ok()) return status;
  return WriteUnitRows(placed.description, placed.level, 0, placed.level.rowCount, data + placed.offset, data, size,
                       sink, runner);
}

Status DecodeRows(const uint8_t* head, size_t headSize, uint64_t fileSize, const Subresource& which, uint32_t firstRow,
                  uint32_t rowCount, const uint8_t* rows, const PixelSink& sink, const BandRunner* runner) {
  Placed placed;
  const Status status = PlacePresent(head, headSize, fileSize, which, &placed);
  if (!status.ok()) return status;
  if (rows == nullptr || firstRow > placed.level.rowCount || rowCount > placed.level.rowCount - firstRow) {
    return Fail(Outcome::kBadArgument);
  }
  return WriteUnitRows(placed.description, placed.level, firstRow, rowCount, rows, head, headSize, sink, runner);
}

}  // namespace brellin::dds
