// Nearest-neighbour scaling: one row (RowResampler) and a whole rectangle into a packed,
// zero-filled, top-down buffer (FillScaledBuffer). Every output pixel is an unchanged copy of the
// first three bytes of one source pixel. The caller guarantees the extents: the source readable
// over sourceHeight rows of sourceWidth pixels, the output writable over the target size.
#pragma once

#include <cstdint>

namespace brellin {

void RowResampler(uint8_t* destination, int32_t targetWidth, const uint8_t* source, int32_t sourceCount,
                  int32_t bytesPerPixel, int32_t destinationStep, int32_t sourceStep);

// A rectangle scaled into a buffer: where its pixels are read and where they go.
struct ScaledFill {
  uint8_t* buffer;
  int32_t rowSize;      // bytes of one output row
  const uint8_t* bits;  // the source's top-left pixel
  int32_t pitch;        // bytes from one source row to the next
  int32_t sourceWidth;
  int32_t sourceHeight;
  int32_t targetWidth;
  int32_t targetHeight;
  int32_t destinationStep;  // bytes from one output pixel to the next
  int32_t sourceStep;       // and from one source pixel to the next
};

void FillScaledBuffer(const ScaledFill& fill);

// The output rows [firstRow, endRow) of FillScaledBuffer alone, the same bytes; the bands of a
// large target are written on several threads.
void FillScaledRows(const ScaledFill& fill, int32_t firstRow, int32_t endRow);

}  // namespace brellin
