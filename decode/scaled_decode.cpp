#include "decode/scaled_decode.h"

namespace brellin {

bool StartScaledDecode(ImageHandle*, const DecodeRequest&, ScaledDecodeInfo*) { return false; }
bool NextScaledLine(ImageHandle*, LineRecord*) { return false; }
void StopScaledDecode(ImageHandle*) {}

}  // namespace brellin
