#include "decode/row_resampler.h"

#include <cstddef>
#include <cstring>

#include "decode/axis_walk.h"

namespace brellin {

namespace {

constexpr int32_t kColourBytes = 3;  // blue, green, red; a fourth byte is never copied

// The pixels of one row. kBytes and kStep are the copied bytes and the output step when known at
// compile time (0: use the run-time values), so the common 3- and 4-byte copies are plain moves.
template <int32_t kBytes, int32_t kStep>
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
    const uint8_t* from = source_ + static_cast<ptrdiff_t>(k) * sourceStep_;
    if (kBytes != 0) {
      std::memcpy(Slot(slot), from, static_cast<size_t>(kBytes));
    } else {
      std::memcpy(Slot(slot), from, bytesPerPixel_);
    }
  }
  void Duplicate(int32_t slot) { std::memcpy(Slot(slot), Slot(slot - 1), static_cast<size_t>(Step())); }
  static int32_t Position(int32_t k, ReduceRatio ratio) { return ExactPosition(k, ratio); }

 private:
  int32_t Step() const { return kStep != 0 ? kStep : destinationStep_; }
  uint8_t* Slot(int32_t slot) const { return destination_ + static_cast<ptrdiff_t>(slot) * Step(); }

  uint8_t* destination_;
  const uint8_t* source_;
  size_t bytesPerPixel_;
  int32_t destinationStep_;
  int32_t sourceStep_;
};

template <int32_t kBytes, int32_t kStep>
void ResampleRow(uint8_t* destination, int32_t targetWidth, const uint8_t* source, int32_t sourceCount,
                 int32_t bytesPerPixel, int32_t destinationStep, int32_t sourceStep) {
  PixelAxis<kBytes, kStep> axis(destination, source, bytesPerPixel, destinationStep, sourceStep);
  WalkAxis(sourceCount, targetWidth, axis);
}

// The pixel axis walked once for a whole rectangle: per output slot the source pixel it takes (a
// copy of the slot before takes that slot's pixel). Every row then replays the same choices, each
// slot read from the source: a copy of the slot just written would wait on that store.
constexpr int32_t kMaxPlannedWidth = 2048;  // 8 KiB of stack; wider targets walk every row

class PlanAxis {
 public:
  explicit PlanAxis(int32_t* plan) : plan_(plan) {}
  void Write(int32_t k, int32_t slot) { plan_[slot] = k; }
  void Duplicate(int32_t slot) { plan_[slot] = plan_[slot - 1]; }
  static int32_t Position(int32_t k, ReduceRatio ratio) { return ExactPosition(k, ratio); }

 private:
  int32_t* plan_;
};

template <int32_t kStep>
void ReplayRow(uint8_t* destination, const int32_t* plan, int32_t targetWidth, const uint8_t* source,
               int32_t sourceStep) {
  for (int32_t slot = 0; slot < targetWidth; ++slot, destination += kStep) {
    std::memcpy(destination, source + static_cast<ptrdiff_t>(plan[slot]) * sourceStep, kColourBytes);
  }
}

// The rows of a rectangle. Positions round the product to single precision before truncating,
// so a product that lands just below an integer counts as that integer; the pixels of a row
// take the product exactly.
class RowAxis {
 public:
  RowAxis(uint8_t* buffer, int32_t rowSize, const uint8_t* bits, int32_t pitch, int32_t sourceWidth,
          int32_t targetWidth, int32_t destinationStep, int32_t sourceStep, const int32_t* plan)
      : buffer_(buffer),
        rowSize_(rowSize),
        bits_(bits),
        pitch_(pitch),
        sourceWidth_(sourceWidth),
        targetWidth_(targetWidth),
        destinationStep_(destinationStep),
        sourceStep_(sourceStep),
        plan_(plan) {}

  void Write(int32_t k, int32_t slot) {
    const uint8_t* row = bits_ + static_cast<ptrdiff_t>(k) * pitch_;
    if (plan_ != nullptr && destinationStep_ == 3) {
      ReplayRow<3>(Row(slot), plan_, targetWidth_, row, sourceStep_);
    } else if (plan_ != nullptr) {
      ReplayRow<4>(Row(slot), plan_, targetWidth_, row, sourceStep_);
    } else {
      RowResampler(Row(slot), targetWidth_, row, sourceWidth_, kColourBytes, destinationStep_, sourceStep_);
    }
  }
  void Duplicate(int32_t slot) { std::memcpy(Row(slot), Row(slot - 1), static_cast<size_t>(rowSize_)); }
  static int32_t Position(int32_t k, ReduceRatio ratio) { return SinglePrecisionPosition(k, ratio); }

 private:
  uint8_t* Row(int32_t slot) const { return buffer_ + static_cast<ptrdiff_t>(slot) * rowSize_; }

  uint8_t* buffer_;
  int32_t rowSize_;
  const uint8_t* bits_;
  int32_t pitch_;
  int32_t sourceWidth_;
  int32_t targetWidth_;
  int32_t destinationStep_;
  int32_t sourceStep_;
  const int32_t* plan_;  // null: each row walks its pixels itself
};

// The walk of all the rows, writing only the slots [first, end). The walk itself is cheap; the
// writes are not. A band's first slot, when the walk makes it a copy of the slot before (another
// band's), takes that slot's source row instead: the same bytes.
class BandOfRows {
 public:
  BandOfRows(RowAxis& rows, int32_t first, int32_t end) : rows_(rows), first_(first), end_(end) {}
  void Write(int32_t k, int32_t slot) {
    lastSource_ = k;
    if (slot >= first_ && slot < end_) rows_.Write(k, slot);
  }
  void Duplicate(int32_t slot) {
    if (slot == first_) {
      rows_.Write(lastSource_, slot);
    } else if (slot > first_ && slot < end_) {
      rows_.Duplicate(slot);
    }
  }
  static int32_t Position(int32_t k, ReduceRatio ratio) { return RowAxis::Position(k, ratio); }

 private:
  RowAxis& rows_;
  int32_t first_;
  int32_t end_;
  int32_t lastSource_ = 0;
};

}  // namespace

void RowResampler(uint8_t* destination, int32_t targetWidth, const uint8_t* source, int32_t sourceCount,
                  int32_t bytesPerPixel, int32_t destinationStep, int32_t sourceStep) {
  if (bytesPerPixel == kColourBytes && destinationStep == 3) {
    ResampleRow<kColourBytes, 3>(destination, targetWidth, source, sourceCount, bytesPerPixel, destinationStep,
                                 sourceStep);
  } else if (bytesPerPixel == kColourBytes && destinationStep == 4) {
    ResampleRow<kColourBytes, 4>(destination, targetWidth, source, sourceCount, bytesPerPixel, destinationStep,
                                 sourceStep);
  } else {
    ResampleRow<0, 0>(destination, targetWidth, source, sourceCount, bytesPerPixel, destinationStep, sourceStep);
  }
}

void FillScaledBuffer(const ScaledFill& fill) { FillScaledRows(fill, 0, fill.targetHeight); }

void FillScaledRows(const ScaledFill& fill, int32_t firstRow, int32_t endRow) {
  if (fill.sourceWidth <= 0 || fill.sourceHeight <= 0 || fill.targetWidth <= 0 || fill.targetHeight <= 0) return;
  int32_t plan[kMaxPlannedWidth];
  const bool planned = fill.targetWidth <= kMaxPlannedWidth && (fill.destinationStep == 3 || fill.destinationStep == 4);
  if (planned) {
    PlanAxis planAxis(plan);
    WalkAxis(fill.sourceWidth, fill.targetWidth, planAxis);
  }
  RowAxis axis(fill.buffer, fill.rowSize, fill.bits, fill.pitch, fill.sourceWidth, fill.targetWidth,
               fill.destinationStep, fill.sourceStep, planned ? plan : nullptr);
  BandOfRows band(axis, firstRow, endRow);
  WalkAxis(fill.sourceHeight, fill.targetHeight, band);
}

}  // namespace brellin
