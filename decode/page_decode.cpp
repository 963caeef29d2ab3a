#include "decode/page_decode.h"

namespace brellin {

bool DecodePage(const ImageHandle&, const DecodeRequest&, DecodeResult*) { return false; }

}  // namespace brellin
