#include "decode/row_resampler.h"

#include <cstddef>
#include <cstring>

#include "decode/axis_walk.h"

namespace brellin {

namespace {

// The pixels of one row. Positions take the product k × ratio exactly: both factors have at most
// 24 significant bits below 2^29, so the double product is exact.
class PixelAxis {
 public:
  PixelAxis(uint8_t* destination, const uint8_t* source, int32_t bytesPerPixel, int32_t destinationStep,
            int32_t sourceStep)
      : destination_(destination),
        source_(source),
        bytesPerPixel_(static_cast<size_t>(bytesPerPixel)),
        destinationStep_(destinationStep),
        sourceStep_(sourceStep) {}

  void Write(int32_t k, int32_t slot) {
    std::memcpy(Slot(slot), source_ + static_cast<ptrdiff_t>(k) * sourceStep_, bytesPerPixel_);
  }
  void Duplicate(int32_t slot) {
    std::memcpy(Slot(slot), Slot(slot - 1), static_cast<size_t>(destinationStep_));
  }
  static int32_t Position(int32_t k, float ratio) {
    return static_cast<int32_t>(static_cast<double>(k) * static_cast<double>(ratio));
  }

 private:
  uint8_t* Slot(int32_t slot) const { return destination_ + static_cast<ptrdiff_t>(slot) * destinationStep_; }

  uint8_t* destination_;
  const uint8_t* source_;
  size_t bytesPerPixel_;
  int32_t destinationStep_;
  int32_t sourceStep_;
};

// The rows of a rectangle. Positions round the product to single precision before truncating,
// so a product that lands just below an integer counts as that integer.
class RowAxis {
 public:
  RowAxis(uint8_t* buffer, int32_t rowSize, const uint8_t* bits, int32_t pitch, int32_t sourceWidth,
          int32_t targetWidth, int32_t destinationStep, int32_t sourceStep)
      : buffer_(buffer),
        rowSize_(rowSize),
        bits_(bits),
        pitch_(pitch),
        sourceWidth_(sourceWidth),
        targetWidth_(targetWidth),
        destinationStep_(destinationStep),
        sourceStep_(sourceStep) {}

  void Write(int32_t k, int32_t slot) {
    RowResampler(Row(slot), targetWidth_, bits_ + static_cast<ptrdiff_t>(k) * pitch_, sourceWidth_, kColourBytes,
                 destinationStep_, sourceStep_);
  }
  void Duplicate(int32_t slot) { std::memcpy(Row(slot), Row(slot - 1), static_cast<size_t>(rowSize_)); }
  static int32_t Position(int32_t k, float ratio) {
    return static_cast<int32_t>(static_cast<float>(static_cast<double>(k) * static_cast<double>(ratio)));
  }

 private:
  static constexpr int32_t kColourBytes = 3;  // blue, green, red; a fourth byte is never copied

  uint8_t* Row(int32_t slot) const { return buffer_ + static_cast<ptrdiff_t>(slot) * rowSize_; }

  uint8_t* buffer_;
  int32_t rowSize_;
  const uint8_t* bits_;
  int32_t pitch_;
  int32_t sourceWidth_;
  int32_t targetWidth_;
  int32_t destinationStep_;
  int32_t sourceStep_;
};

}  // namespace

void RowResampler(uint8_t* destination, int32_t targetWidth, const uint8_t* source, int32_t sourceCount,
                  int32_t bytesPerPixel, int32_t destinationStep, int32_t sourceStep) {
  PixelAxis axis(destination, source, bytesPerPixel, destinationStep, sourceStep);
  WalkAxis(sourceCount, targetWidth, axis);
}

void FillScaledBuffer(uint8_t* buffer, int32_t rowSize, const uint8_t* bits, int32_t pitch, int32_t sourceWidth,
                      int32_t sourceHeight, int32_t targetWidth, int32_t targetHeight, int32_t destinationStep,
                      int32_t sourceStep) {
  if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return;
  RowAxis axis(buffer, rowSize, bits, pitch, sourceWidth, targetWidth, destinationStep, sourceStep);
  WalkAxis(sourceHeight, targetHeight, axis);
}

}  // namespace brellin
