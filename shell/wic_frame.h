// A frame of the WIC decoder: one subresource at level 0 (an array item, a cube face or a
// volume's slice), as IWICBitmapFrameDecode, and its smaller sizes as IWICBitmapSourceTransform:
// the mip levels, or any size below them shrunk by the thumbnail code's box filter from the
// smallest level that covers it.
#pragma once

#include <wincodec.h>

#include <memory>

#include "shell/stream_source.h"

namespace brellin::shell {

// which is at mip 0 and held by the file. Throws std::bad_alloc.
HRESULT CreateWicFrame(std::shared_ptr<StreamSource> source, const dds::Subresource& which,
                       IWICBitmapFrameDecode** frame);

}  // namespace brellin::shell
