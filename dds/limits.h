// Sizes the codec accepts. Its first user is a plug-in inside a 32-bit image viewer, which has
// about 2 GiB of address space shared with everything else it holds: 16384 x 16384 at 4 bytes a
// pixel is 1 GiB, exactly the cap, so every image of up to 16384 on each side can be decoded where
// the memory is there.
#pragma once

#include <cstdint>

namespace brellin::dds {

constexpr uint32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxDecodedBytes = uint64_t{1} << 30;  // one subresource at 4 bytes a pixel

}  // namespace brellin::dds
