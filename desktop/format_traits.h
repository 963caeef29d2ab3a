// What the desktop tool needs to know of a format to keep what it holds: whether its channels
// carry more than 8 bits (a 16-bit PNG keeps them), whether its values may leave [0, 1] (OpenEXR
// keeps them) and whether it is a grey format (a grey PNG).
#pragma once

#include "dds/formats.h"

namespace brellin::desktop {

struct FormatTraits {
  bool wide = false;   // more than 8 bits a channel
  bool floats = false; // values are floats, HDR above 1.0 and negatives possible
  bool grey = false;   // one grey channel (with alpha for A8L8 and A4L4)
};

FormatTraits TraitsOf(dds::Format format);

}  // namespace brellin::desktop
