// DDS files the benchmark makes itself, so it runs with no outside tool. Deterministic: the same
// format and size always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Names of the formats it writes: bc1 bc2 bc3 bc4 bc5 bc6h bc7 a8r8g8b8 r5g6b5 a16b16g16r16f.
const std::vector<std::string>& SyntheticFormatNames();

// A whole DDS file (one mip level) of the named format; empty for an unknown name.
// Block formats hold random blocks that every decoder must accept (BC6H and BC7 blocks get a
// random valid mode); pixel formats hold a gradient with noise.
std::vector<uint8_t> MakeSyntheticDds(const std::string& format, uint32_t width, uint32_t height);

}  // namespace bench
