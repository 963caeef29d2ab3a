// A string as a JSON string literal, quotes included.
#pragma once

#include <string>

namespace brellin::desktop {

std::string JsonString(const std::string& text);

}  // namespace brellin::desktop
