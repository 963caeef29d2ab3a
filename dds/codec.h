// The DDS codec: what a file holds, read from its first bytes, and the decode of any of its
// subresources (a mip level of a cube face or array item, a slice of a volume) into the
// caller's pixels. Bytes in, pixels out: no platform, no allocation, a Status for every refusal.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dds/band_work.h"
#include "dds/byte_range.h"
#include "dds/dds_header.h"
#include "dds/formats.h"
#include "dds/pixel_sink.h"
#include "dds/status.h"

namespace brellin::dds {

// The most of a file's head that ReadInfo and LocateSubresource look at.
constexpr size_t kHeadBytes = 148;

struct TextureInfo {
  uint32_t width;  // of mip level 0
  uint32_t height;
  uint32_t depth;       // slices of a volume's level 0, else 1
  uint32_t mipLevels;   // levels of every image
  uint32_t faces;       // images of one array item: the faces a cube map stores, else 1
  uint32_t arraySize;   // array items
  Format format;        // as the header names the pixels, or the narrower reading the file's size proves
  AlphaMode alphaMode;  // as the DX10 extension records it, else as the format has it
  int32_t d3dFormat;    // the Direct3D 9 format code of the pixels, 0 when they have none
  bool dx10Header;
  uint64_t firstEnd;       // one past the first subresource: the bytes a file must hold to be read at all
  uint64_t endOffset;      // one past the last subresource (UINT64_MAX when no file could hold it)
  uint64_t pixelsOffset;   // of the first subresource's first byte: the headers and any palette lie before it
  uint64_t paletteOffset;  // of the palette's first byte, and its bytes (0 when the format has none)
  uint32_t paletteBytes;
};

// The headers and any palette, every byte before the first pixel (what DecodeRows needs beside
// the rows), made from a file's head: its first fromHead bytes, then the file's bytes from
// readOffset up to bytes, read by the caller.
struct HeadersAndPalette {
  uint64_t bytes;
  size_t fromHead;
  uint64_t readOffset;
};

constexpr HeadersAndPalette PlanHeadersAndPalette(const TextureInfo& info, size_t headSize) {
  const size_t fromHead = headSize < info.pixelsOffset ? headSize : static_cast<size_t>(info.pixelsOffset);
  return HeadersAndPalette{info.pixelsOffset, fromHead, fromHead};
}

// Image = item × faces + face.
struct Subresource {
  uint32_t mip = 0;
  uint32_t image = 0;
  uint32_t slice = 0;
};

struct SubresourceRange {
  uint64_t offset;  // of the subresource's first byte in the file
  uint64_t bytes;
  uint32_t width;
  uint32_t height;
  uint64_t rowBytes = 0;   // of one row of units (pixels, pixel pairs or 4x4 blocks)
  uint32_t rowCount = 0;   // rows of units
  uint32_t rowHeight = 0;  // pixel rows of one unit row: 4 for block formats, else 1
  uint32_t unitWidth = 0;  // pixels across one unit: 4 for block formats, 2 for pixel pairs, else 1
};

// head holds the file's first headSize bytes (all of it, or at least the first 148); fileSize is
// the whole file's size. Not ok when the file cannot be read at all, including a first
// subresource that the file does not hold whole (kDataTooShort: its end, the file's size).
Status ReadInfo(const uint8_t* head, size_t headSize, uint64_t fileSize, TextureInfo* info);

// Where one subresource lies; kNoSuchSubresource past the counts. The range may lie beyond the
// file's end: Decode then answers kDataTooShort.
Status LocateSubresource(const uint8_t* head, size_t headSize, uint64_t fileSize, const Subresource& which,
                         SubresourceRange* range);

// Decodes one subresource of the file whose first size bytes are data into the sink, which must
// have the subresource's width and height. Everything is checked before the first pixel is
// written, so a refusal leaves the sink untouched. With a runner, bands of unit rows may be
// written on several threads; the bytes are the same.
Status Decode(const uint8_t* data, size_t size, const Subresource& which, const PixelSink& sink,
              const BandRunner* runner = nullptr);

// One subresource described once from the file's headers, for a caller that decodes it a piece
// of unit rows at a time: each piece then reads nothing but its rows. It keeps its own copy of any
// palette, so it needs nothing of the headers it was made from.
struct PreparedSubresource {
  SubresourceRange range;
  // The codec's own description of the pixels, written by PrepareSubresource and read by
  // DecodeRows alone; a value it did not make is refused.
  alignas(8) uint8_t described[120];
  uint8_t palette[kPaletteBytes];
};

// Describes one subresource of the file whose first headSize bytes are head (at least the headers
// and any palette, every byte before the first subresource), fileSize the whole file's size.
// Refused as Decode would refuse it: kDataTooShort unless the file holds the whole subresource, a
// format the codec does not read, counts past the file's. A refusal leaves *prepared as it was.
Status PrepareSubresource(const uint8_t* head, size_t headSize, uint64_t fileSize, const Subresource& which,
                          PreparedSubresource* prepared);

// Decodes the unit rows [firstRow, firstRow + rowCount) of a prepared subresource, held in rows
// (rowCount × the range's rowBytes), into their pixel rows of the sink, which is the whole
// subresource. For a file read a band at a time, or a reader that skips the subresources before
// the one it wants. Everything is checked before the first pixel is written.
Status DecodeRows(const PreparedSubresource& prepared, uint32_t firstRow, uint32_t rowCount, const uint8_t* rows,
                  const PixelSink& sink, const BandRunner* runner = nullptr);

// The same, prepared from the file's head on every call: for a caller that decodes its rows at once.
Status DecodeRows(const uint8_t* head, size_t headSize, uint64_t fileSize, const Subresource& which, uint32_t firstRow,
                  uint32_t rowCount, const uint8_t* rows, const PixelSink& sink, const BandRunner* runner = nullptr);

}  // namespace brellin::dds
