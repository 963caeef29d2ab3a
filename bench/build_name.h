// Which build of the benchmark runs, for the report: the figures of one build say little about
// the other's.
#pragma once

#include <string>

namespace bench {

// "Linux i386", "Windows (wine 8.0)" or "Windows".
std::string BuildName();

}  // namespace bench
