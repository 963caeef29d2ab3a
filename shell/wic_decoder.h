// The WIC decoder for .dds on the codec: IWICBitmapDecoder over the stream a WIC program hands
// over, its headers read at Initialize and nothing more until a frame's pixels are asked for.
// One frame per subresource of level 0: every array item, every cube face (item by item) and
// every slice of a volume, in the file's order.
#pragma once

#include <windows.h>

namespace brellin::shell {

HRESULT CreateWicDecoder(REFIID riid, void** object);

}  // namespace brellin::shell
