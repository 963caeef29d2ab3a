// The server's class identifiers, made once for it and never to change: the registry names each
// class by its own (shell/registry.tsv), Explorer's thumbnail cache keys on the provider's, and
// WIC tries decoders in the order of theirs, so the decoder's sorts before the system's DDS one.
#pragma once

#include <windows.h>

namespace brellin::shell {

// {6e9ce7f3-7b44-4cda-b136-0cee37c83bfb}
constexpr CLSID kProviderClsid = {0x6e9ce7f3, 0x7b44, 0x4cda, {0xb1, 0x36, 0x0c, 0xee, 0x37, 0xc8, 0x3b, 0xfb}};
// {2c7648aa-6669-4d78-a5de-da3415d929be}
constexpr CLSID kDecoderClsid = {0x2c7648aa, 0x6669, 0x4d78, {0xa5, 0xde, 0xda, 0x34, 0x15, 0xd9, 0x29, 0xbe}};
// {46e7d23f-529d-4b4f-8f1f-546f03d29c23}
constexpr CLSID kPropertyHandlerClsid = {0x46e7d23f, 0x529d, 0x4b4f, {0x8f, 0x1f, 0x54, 0x6f, 0x03, 0xd2, 0x9c, 0x23}};
// The vendor the decoder's component information names: {0915761d-242a-4185-b7a0-2d27c1cc776d}
constexpr GUID kVendorGuid = {0x0915761d, 0x242a, 0x4185, {0xb7, 0xa0, 0x2d, 0x27, 0xc1, 0xcc, 0x77, 0x6d}};

}  // namespace brellin::shell
