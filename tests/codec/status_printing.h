// The codec's answers as gtest prints them, and a check of a whole reason: code and, where the
// row knows them, the numbers behind it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

#include "dds/status.h"
#include "tests/builders/dds_bytes.h"

namespace brellin::dds {

inline void PrintTo(Outcome code, std::ostream* out) { *out << StatusName(code); }

inline void PrintTo(const Status& status, std::ostream* out) {
  char text[160];
  DescribeStatus(status, text, sizeof text);
  *out << text;
}

}  // namespace brellin::dds

namespace dds_test {

inline ::testing::AssertionResult IsRefusedFor(const brellin::dds::Status& status, brellin::dds::Outcome code,
                                               uint64_t needed = kAnyNumber, uint64_t present = kAnyNumber) {
  const bool same = status.code == code && (needed == kAnyNumber || status.needed == needed) &&
                    (present == kAnyNumber || status.present == present);
  if (same) return ::testing::AssertionSuccess();
  char text[160];
  brellin::dds::DescribeStatus(status, text, sizeof text);
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "answered \"" << text << "\", expected " << brellin::dds::StatusName(code);
  if (needed != kAnyNumber) failure << ", needed " << needed;
  if (present != kAnyNumber) failure << ", present " << present;
  return failure;
}

}  // namespace dds_test
