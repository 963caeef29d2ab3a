// Where a raw deflate stream's last block starts and where the stream ends, to the bit: libdeflate
// writes whole streams only, and a PNG holds one zlib stream, so the streams of row groups
// compressed side by side are joined by clearing each one's final-block bit and closing it with
// an empty stored block, as a sync flush would (desktop/png_deflate).
#pragma once

#include <cstddef>
#include <cstdint>

namespace brellin::desktop {

struct DeflateEnd {
  uint64_t finalHeaderBit;  // the bit of the last block's BFINAL flag
  uint64_t endBit;          // the first bit after its end-of-block code
};

// False when the bytes are no complete deflate stream.
bool FindDeflateEnd(const uint8_t* data, size_t size, DeflateEnd* end);

}  // namespace brellin::desktop
