// The SSSE3 form of the page's hottest pack, 4-byte pixels to blue, green, red: sixteen pixels
// a step with byte shuffles. Only on processors with SSSE3 (see cpu_features.h).
#pragma once

#include <cstdint>

namespace brellin::dds {

// The first count - count % 16 pixels; returns how many it packed. Reads and writes nothing
// past them.
uint32_t PackBgrxRowToBgrSsse3(const uint8_t* from, uint8_t* to, uint32_t count);

}  // namespace brellin::dds

