// Which subresource of a file a command reads: a mip level and one of a face, an array item or
// a volume slice, each 0 unless asked for.
#pragma once

#include <cstdint>
#include <string>

#include "dds/codec.h"

namespace brellin::desktop {

struct Selection {
  uint32_t mip = 0;
  uint32_t face = 0;
  uint32_t item = 0;
  uint32_t slice = 0;
};

// The codec's address of the selection in a file of info's shape; false with the reason when
// the file has no such face (the codec itself answers for the other counts).
bool ToSubresource(const Selection& selection, const dds::TextureInfo& info, dds::Subresource* which,
                   std::string* reason);

}  // namespace brellin::desktop
