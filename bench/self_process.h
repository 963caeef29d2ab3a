// Runs this program again as a child, so a measurement starts in a fresh process.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Starts this program with the arguments (no program name), waits for it and answers what it
// wrote to its standard output; its standard error is this one's. False with the reason when it
// could not be started.
bool RunThisProgram(const std::vector<std::string>& arguments, std::string* output, std::string* problem);

}  // namespace bench
