// The baselines' pixel work: 4-byte surface pixels (blue, green, red, x) packed into the 3-byte
// rows of a bottom-up 24-bit DIB, as the whole-page decode must do.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

// Bytes of one DIB row of width pixels: 3 a pixel, rounded up to 4.
size_t DibRowBytes(uint32_t width);

// Plain byte loop, the reference a decoder is held to. dib points past the 40-byte header.
void PackRowsPlain(const uint8_t* surface, size_t pitch, uint32_t width, uint32_t height, uint8_t* dib);

// Four pixels at a time with 32-bit loads and stores (little-endian hosts; others take the plain
// loop). Proposed for the page decode's inner loop.
void PackRowsWide(const uint8_t* surface, size_t pitch, uint32_t width, uint32_t height, uint8_t* dib);

}  // namespace bench
