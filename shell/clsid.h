// The provider's class identifier, made once for it and never to change: the registry names the
// provider by it, and Explorer's thumbnail cache keys on it.
#pragma once

#include <windows.h>

namespace brellin::shell {

// {6e9ce7f3-7b44-4cda-b136-0cee37c83bfb}
constexpr CLSID kProviderClsid = {0x6e9ce7f3, 0x7b44, 0x4cda, {0xb1, 0x36, 0x0c, 0xee, 0x37, 0xc8, 0x3b, 0xfb}};
constexpr wchar_t kProviderClsidText[] = L"{6e9ce7f3-7b44-4cda-b136-0cee37c83bfb}";

}  // namespace brellin::shell
