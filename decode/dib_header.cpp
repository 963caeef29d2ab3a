/*
 * Fills in the 40-byte header in front of a DIB's rows, storing only the fields that are not zero.
 */
#include "decode/dib_header.h"

namespace brellin {

namespace {

// Shifts fix the byte order whatever the processor's, and at needs no alignment: 40 is stored as
// 28 00 00 00 in hex.
void Put32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
  at[2] = static_cast<uint8_t>(value >> 16);
  at[3] = static_cast<uint8_t>(value >> 24);
}

void Put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

void WriteDibHeader(uint8_t* block, int32_t width, int32_t height, int32_t bitCount, uint32_t imageBytes) {
  // The block arrives zero-filled: compression, resolution and colour counts stay 0.
  Put32(block + 0, kDibHeaderBytes);
  Put32(block + 4, static_cast<uint32_t>(width));
  Put32(block + 8, static_cast<uint32_t>(height));
  Put16(block + 12, 1);
  Put16(block + 14, static_cast<uint32_t>(bitCount));
  Put32(block + 20, imageBytes);
}

}  // namespace brellin
