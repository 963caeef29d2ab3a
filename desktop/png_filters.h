// PNG's five row filters (None, Sub, Up, Average, Paeth) and the choice of one per row by the
// least sum of the filtered bytes taken as signed magnitudes, as libpng chooses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brellin::desktop {

enum class PngFilter : uint8_t { kNone, kSub, kUp, kAverage, kPaeth };

// Writes the filter's type byte and the filtered row (rowBytes bytes, pixelBytes a pixel) to out;
// previous is the row above, nullptr for the first row.
void FilterRow(PngFilter filter, const uint8_t* row, const uint8_t* previous, size_t rowBytes, size_t pixelBytes,
               uint8_t* out);

// The heuristic's choice for the row, written to out (1 + rowBytes bytes); scratch holds
// 4 * (1 + rowBytes) bytes.
PngFilter FilterRowBest(const uint8_t* row, const uint8_t* previous, size_t rowBytes, size_t pixelBytes, uint8_t* out,
                        uint8_t* scratch);

}  // namespace brellin::desktop
