#include "desktop/png_writer.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "desktop/deflate_blocks.h"
#include "desktop/png_filters.h"
#include "parallel/band_runner.h"

namespace brellin::desktop {

namespace {

// Row groups of at least this many filtered bytes are deflated side by side, each with a
// dictionary of its own: a group's first 32 KiB find no match in the group before, which costs
// well under 1 % at this size.
constexpr size_t kGroupBytes = size_t{1} << 20;

// libdeflate's levels: 1 is its fastest, 12 its smallest; kStored is 0, stored blocks. On the
// benchmark's textures 1 writes 1.02 x and 6 0.96 x the bytes of Pillow at its default level,
// 12 0.89 x those of Pillow at its level 9.
int DeflateLevel(PngLevel level) {
  switch (level) {
    case PngLevel::kStored:
      return 0;
    case PngLevel::kFast:
      return 1;
    case PngLevel::kDefault:
      return 6;
    case PngLevel::kSmall:
      return 12;
  }
  return 6;
}

void PutBe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

bool WriteChunk(FILE* out, const char type[4], const uint8_t* data, size_t size) {
  uint8_t head[8];
  PutBe32(head, static_cast<uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  uint32_t crc = libdeflate_crc32(0, head + 4, 4);
  if (size != 0) crc = libdeflate_crc32(crc, data, size);  // a null buffer would restart it
  uint8_t tail[4];
  PutBe32(tail, crc);
  return std::fwrite(head, 1, 8, out) == 8 && (size == 0 || std::fwrite(data, 1, size, out) == size) &&
         std::fwrite(tail, 1, 4, out) == 4;
}

bool ValidText(const PngText& record) {
  if (record.keyword.empty() || record.keyword.size() > 79) return false;
  for (unsigned char c : record.keyword) {
    if (c < 32 || (c > 126 && c < 161)) return false;
  }
  return record.keyword.front() != ' ' && record.keyword.back() != ' ' &&
         record.text.find('\0') == std::string::npos;
}

struct Encoding {
  const PngImage* image;
  size_t rowBytes;
  size_t pixelBytes;
  uint32_t rowsPerGroup;
  uint32_t groupCount;
  int level;
  bool chooseFilters;
  size_t sampleStride;  // of the filter choice's measure
  std::vector<std::vector<uint8_t>> compressed;  // each group's deflate bytes, joined
  std::vector<uint32_t> adler;                   // each group's Adler-32 of its filtered bytes
  std::vector<uint8_t> failed;                   // per group
};

// zlib's adler32_combine: the checksum of two byte runs from each one's and the second's length.
uint32_t CombineAdler(uint32_t first, uint32_t second, uint64_t secondLength) {
  constexpr uint32_t kBase = 65521;
  const uint32_t remainder = static_cast<uint32_t>(secondLength % kBase);
  uint32_t sum1 = first & 0xFFFF;
  uint32_t sum2 = static_cast<uint32_t>((uint64_t{remainder} * sum1) % kBase);
  sum1 += (second & 0xFFFF) + kBase - 1;
  sum2 += (first >> 16) + (second >> 16) + kBase - remainder;
  if (sum1 >= kBase) sum1 -= kBase;
  if (sum1 >= kBase) sum1 -= kBase;
  if (sum2 >= 2 * kBase) sum2 -= 2 * kBase;
  if (sum2 >= kBase) sum2 -= kBase;
  return sum1 | sum2 << 16;
}

// One row in PNG's byte order: 16-bit samples big-endian.
const uint8_t* RowInPngOrder(const Encoding& e, uint32_t y, uint8_t* swapped) {
  const uint8_t* row = e.image->pixels + static_cast<size_t>(y) * e.image->pitch;
  if (e.image->depth == 8) return row;
  for (size_t i = 0; i < e.rowBytes; i += 2) {
    uint16_t sample;
    std::memcpy(&sample, row + i, 2);
    swapped[i] = static_cast<uint8_t>(sample >> 8);
    swapped[i + 1] = static_cast<uint8_t>(sample);
  }
  return swapped;
}

void EncodeGroup(Encoding& e, uint32_t group) {
  const uint32_t first = group * e.rowsPerGroup;
  const uint32_t last = std::min(first + e.rowsPerGroup, e.image->height);
  const size_t lineBytes = e.rowBytes + 1;
  std::vector<uint8_t> filtered(lineBytes * (last - first));
  std::vector<uint8_t> rows(2 * e.rowBytes), scratch(e.chooseFilters ? 4 * lineBytes : 0);
  const uint8_t* previous = nullptr;
  if (first > 0) previous = RowInPngOrder(e, first - 1, rows.data() + ((first - 1) & 1) * e.rowBytes);
  for (uint32_t y = first; y < last; ++y) {
    const uint8_t* row = RowInPngOrder(e, y, rows.data() + (y & 1) * e.rowBytes);
    uint8_t* out = filtered.data() + (y - first) * lineBytes;
    if (e.chooseFilters) {
      FilterRowBest(row, previous, e.rowBytes, e.pixelBytes, out, scratch.data(), e.sampleStride);
    } else {
      FilterRow(PngFilter::kNone, row, previous, e.rowBytes, e.pixelBytes, out);
    }
    previous = row;
  }

  struct Free {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
  };
  const std::unique_ptr<libdeflate_compressor, Free> compressor(libdeflate_alloc_compressor(e.level));
  if (!compressor) return void(e.failed[group] = 1);
  std::vector<uint8_t>& out = e.compressed[group];
  out.resize(libdeflate_deflate_compress_bound(compressor.get(), filtered.size()) + 8);
  const size_t size = libdeflate_deflate_compress(compressor.get(), filtered.data(), filtered.size(), out.data(),
                                                  out.size());
  e.adler[group] = libdeflate_adler32(1, filtered.data(), filtered.size());
  DeflateEnd end{};
  if (size == 0 || !FindDeflateEnd(out.data(), size, &end)) return void(e.failed[group] = 1);
  if (group + 1 == e.groupCount) {
    out.resize(size);
    out.shrink_to_fit();  // the groups wait for the last: hold what they wrote, not the bound
    return;
  }
  // Not the last: the final block becomes an ordinary one, and an empty stored block (its three
  // header bits zero, then LEN 0, NLEN 0xFFFF on the next byte) ends the group on a byte.
  out[end.finalHeaderBit >> 3] &= static_cast<uint8_t>(~(1u << (end.finalHeaderBit & 7)));
  const uint64_t headerEnd = end.endBit + 3;
  const size_t aligned = static_cast<size_t>((headerEnd + 7) >> 3);
  out.resize(std::max(aligned, size), 0);
  if (end.endBit & 7) out[end.endBit >> 3] &= static_cast<uint8_t>((1u << (end.endBit & 7)) - 1);
  for (size_t i = static_cast<size_t>((end.endBit + 7) >> 3); i < aligned; ++i) out[i] = 0;
  out.resize(aligned);
  out.insert(out.end(), {0x00, 0x00, 0xFF, 0xFF});
  out.shrink_to_fit();
}

}  // namespace

bool WritePng(const PngImage& image, PngLevel level, FILE* out, std::string* reason) {
  const bool shapeOk = image.width > 0 && image.height > 0 && image.width <= 0x7FFFFFFF &&
                       image.height <= 0x7FFFFFFF && image.channels >= 1 && image.channels <= 4 &&
                       (image.depth == 8 || image.depth == 16) && image.pixels != nullptr;
  const size_t pixelBytes = shapeOk ? image.channels * image.depth / 8 : 0;
  if (!shapeOk || image.width > (SIZE_MAX - 1) / pixelBytes || image.pitch < image.width * pixelBytes) {
    *reason = "not an image the PNG writer takes";
    return false;
  }
  for (const PngText& record : image.text) {
    if (!ValidText(record)) {
      *reason = "a text record's keyword is not 1 to 79 printable Latin-1 characters, or its text holds a NUL";
      return false;
    }
  }

  Encoding e{};
  e.image = &image;
  e.pixelBytes = pixelBytes;
  e.rowBytes = image.width * pixelBytes;
  e.rowsPerGroup = static_cast<uint32_t>(std::max<size_t>(1, kGroupBytes / (e.rowBytes + 1)));
  e.rowsPerGroup = std::min(e.rowsPerGroup, image.height);
  e.groupCount = (image.height + e.rowsPerGroup - 1) / e.rowsPerGroup;
  e.level = DeflateLevel(level);
  e.chooseFilters = level != PngLevel::kStored;
  // Every fifth byte chooses the filters as well as every byte did on the benchmark (143.3 MB
  // against 143.4 at the default level) in a fifth of the counting; kSmall counts them all.
  e.sampleStride = level == PngLevel::kSmall ? 1 : 5;
  e.compressed.resize(e.groupCount);
  e.adler.resize(e.groupCount);
  e.failed.assign(e.groupCount, 0);
  parallel::TheBandRunner().Run(
      e.groupCount, uint64_t{e.rowsPerGroup} * (e.rowBytes + 1),
      [](void* context, uint32_t begin, uint32_t end) {
        for (uint32_t g = begin; g < end; ++g) EncodeGroup(*static_cast<Encoding*>(context), g);
      },
      &e);
  if (std::find(e.failed.begin(), e.failed.end(), 1) != e.failed.end()) {
    *reason = "deflate failed (out of memory?)";
    return false;
  }

  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  static const uint8_t kColourType[5] = {0, 0, 4, 2, 6};
  uint8_t header[13];
  PutBe32(header, image.width);
  PutBe32(header + 4, image.height);
  header[8] = static_cast<uint8_t>(image.depth);
  header[9] = kColourType[image.channels];
  header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, no interlace
  bool ok = std::fwrite(kSignature, 1, 8, out) == 8 && WriteChunk(out, "IHDR", header, sizeof header);
  const uint8_t perceptual = 0;
  if (ok && image.srgb) ok = WriteChunk(out, "sRGB", &perceptual, 1);
  for (const PngText& record : image.text) {
    if (!ok) break;
    std::vector<uint8_t> body(record.keyword.begin(), record.keyword.end());
    body.push_back(0);
    body.insert(body.end(), record.text.begin(), record.text.end());
    ok = WriteChunk(out, "tEXt", body.data(), body.size());
  }

  // One zlib stream: its header, the groups' joined deflate bytes, the Adler-32 of every filtered
  // byte. The level bits of the header are a hint to readers only.
  static const uint8_t kZlibHeader[4][2] = {{0x78, 0x01}, {0x78, 0x01}, {0x78, 0x9C}, {0x78, 0xDA}};
  uint32_t adler = 1;
  for (uint32_t g = 0; g < e.groupCount; ++g) {
    const uint32_t rows = std::min(e.rowsPerGroup, image.height - g * e.rowsPerGroup);
    adler = CombineAdler(adler, e.adler[g], uint64_t{rows} * (e.rowBytes + 1));
  }
  for (uint32_t g = 0; ok && g < e.groupCount; ++g) {
    std::vector<uint8_t>& chunk = e.compressed[g];
    if (g == 0) chunk.insert(chunk.begin(), kZlibHeader[static_cast<int>(level)], kZlibHeader[static_cast<int>(level)] + 2);
    if (g + 1 == e.groupCount) {
      uint8_t tail[4];
      PutBe32(tail, adler);
      chunk.insert(chunk.end(), tail, tail + 4);
    }
    ok = WriteChunk(out, "IDAT", chunk.data(), chunk.size());
  }
  ok = ok && WriteChunk(out, "IEND", nullptr, 0) && std::fflush(out) == 0;
  if (!ok) *reason = "cannot write the PNG file";
  return ok;
}

}  // namespace brellin::desktop
