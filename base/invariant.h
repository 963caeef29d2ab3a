// The program's own invariants, apart from bad input (which gets a Status): an invariant that fails
// is a fault of ours, never of the file. Builds with BRELLIN_CHECK_INVARIANTS (the sanitizer, fuzz
// and thread-checker builds, which run every suite) stop at once with the check and its place;
// other builds compile the check out, its condition not even evaluated.
#pragma once

#if defined(BRELLIN_CHECK_INVARIANTS)

namespace brellin::dds {
[[noreturn]] void InvariantFailed(const char* condition, const char* file, int line);
}  // namespace brellin::dds

#define BRELLIN_INVARIANT(condition) \
  ((condition) ? static_cast<void>(0) : ::brellin::dds::InvariantFailed(#condition, __FILE__, __LINE__))

#else

#define BRELLIN_INVARIANT(condition) static_cast<void>(sizeof(!(condition)))

#endif
