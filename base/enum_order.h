// Tables indexed by an enum: the compile-time check that a table written in the order of a list of
// the enum's values can be indexed by them.
#pragma once

#include <cstddef>

namespace brellin::dds {

// Whether each value of order stands at its own place: order[i] is the enumerator of value i.
template <class Enum, size_t kCount>
constexpr bool IsEnumOrder(const Enum (&order)[kCount]) {
  for (size_t i = 0; i < kCount; ++i) {
    if (static_cast<size_t>(order[i]) != i) return false;
  }
  return true;
}

}  // namespace brellin::dds
