// Normal maps stored as two channels (BC5, R8G8, R16G16): blue rebuilt as the normal's Z.
#pragma once

#include "dds/formats.h"
#include "thumbnail/picture.h"

namespace brellin::desktop {

// BC5 and the R8G8 and R16G16 formats (UNORM, SNORM and their TYPELESS, UINT and SINT kin).
bool IsTwoChannel(dds::Format format);

// Each pixel's red and green taken as x, y in -1..1 (v / 255 × 2 − 1), blue set to
// round((z + 1) / 2 × 255) for z = sqrt(max(0, 1 − x² − y²)).
void RebuildNormalZ(thumbnail::Picture* picture);

}  // namespace brellin::desktop
