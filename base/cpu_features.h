// Which vector instructions the block decoders and the pixel packer may use. The 32-bit builds
// must run on processors without SSE2, so vector code lives in functions compiled for their own
// target and is picked from here at run time; the scalar code stays and gives the same bits.
#pragma once

namespace brellin::dds {

struct BlockSimd {
  bool sse2;
  bool ssse3;
};

// Detected once, before main; tests may switch it (not while blocks are being decoded).
extern BlockSimd blockSimd;

// Makes every block decoder take its scalar path (true) or whatever the processor supports (false).
void ForceScalarBlockDecodersForTesting(bool scalar);

}  // namespace brellin::dds

