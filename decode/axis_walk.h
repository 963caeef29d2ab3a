// The nearest-neighbour policy of one axis, shared by the pixels of a row and the rows of a
// rectangle. An axis supplies three operations:
//   Write(k, slot)   take source item k into slot
//   Duplicate(slot)  copy slot − 1, just written, into slot (the source is not read again)
//   Position(k, r)   the slot source item k aims at when reducing with ratio r
#pragma once

#include <cstdint>

#include "decode/reduce_ratio.h"

namespace brellin {

template <typename Axis>
void WalkAxis(int32_t sourceLength, int32_t targetLength, Axis& axis) {
  if (sourceLength <= 0 || targetLength <= 0) return;

  if (targetLength == sourceLength) {
    for (int32_t k = 0; k < sourceLength; ++k) axis.Write(k, k);
    return;
  }

  if (targetLength > sourceLength) {
    const int32_t copies = targetLength / sourceLength;
    const int32_t extras = targetLength % sourceLength;
    // Item k takes an extra copy when floor((k + 1) × extras ÷ n) steps past floor(k × extras ÷ n):
    // the extras spread evenly over the axis. The accumulator holds k × extras mod n.
    int64_t accumulator = 0;
    int32_t slot = 0;
    for (int32_t k = 0; k < sourceLength; ++k) {
      axis.Write(k, slot++);
      int32_t more = copies - 1;
      accumulator += extras;
      if (accumulator >= sourceLength) {
        accumulator -= sourceLength;
        ++more;
      }
      for (; more > 0; --more) axis.Duplicate(slot++);
    }
    return;
  }

  const ReduceRatio ratio = MakeReduceRatio(targetLength, sourceLength);
  int32_t slot = 0;
  int32_t lastWritten = -1;
  for (int32_t k = 0; k < sourceLength && slot < targetLength; ++k) {
    if (axis.Position(k, ratio) == slot) {
      axis.Write(k, slot++);
      lastWritten = k;
    }
  }
  // A ratio rounded below T ÷ n can leave the last position of a long axis short of T − 1; the
  // slots left over take the last source item rather than keeping their zero fill.
  if (slot < targetLength && lastWritten != sourceLength - 1) axis.Write(sourceLength - 1, slot++);
  while (slot < targetLength) axis.Duplicate(slot++);
}

}  // namespace brellin
