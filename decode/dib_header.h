// The BITMAPINFOHEADER at the start of a DIB block, written byte by byte, little-endian.
#pragma once

#include <cstdint>

namespace brellin {

constexpr uint32_t kDibHeaderBytes = 40;

// Width and a positive height (rows bottom-up), one plane, BI_RGB, no colour table.
void WriteDibHeader(uint8_t* block, int32_t width, int32_t height, int32_t bitCount, uint32_t imageBytes);

}  // namespace brellin
