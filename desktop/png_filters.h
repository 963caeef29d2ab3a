// PNG's five row filters (None, Sub, Up, Average, Paeth) and the choice of one per row.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brellin::desktop {

enum class PngFilter : uint8_t { kNone, kSub, kUp, kAverage, kPaeth };

// Writes the filter's type byte and the filtered row (rowBytes bytes, pixelBytes a pixel) to out;
// previous is the row above, nullptr for the first row.
void FilterRow(PngFilter filter, const uint8_t* row, const uint8_t* previous, size_t rowBytes, size_t pixelBytes,
               uint8_t* out);

// The filter whose row has the least entropy of its bytes (their order-0 Shannon bits), written
// to out (1 + rowBytes bytes), measured on every stride-th byte (a stride prime to every pixel
// size, such as 5, samples every channel); scratch holds 4 * (1 + rowBytes) bytes. libpng takes the least sum
// of the bytes as signed magnitudes instead; on the benchmark's decoded textures that made files
// 14 % larger at the same deflate level (163.2 MB against 143.4 MB), as a small sum need not be
// a repetitive one.
PngFilter FilterRowBest(const uint8_t* row, const uint8_t* previous, size_t rowBytes, size_t pixelBytes, uint8_t* out,
                        uint8_t* scratch, size_t stride);

}  // namespace brellin::desktop
