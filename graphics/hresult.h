#pragma once

#include <cstdint>

namespace brellin::graphics {

// Platform results follow the HRESULT convention: 0 or more is success.
using HResult = int32_t;

constexpr HResult kOk = 0;
constexpr HResult kInvalidCall = static_cast<HResult>(0x8876086Cu);  // D3DERR_INVALIDCALL
constexpr HResult kInvalidData = static_cast<HResult>(0x88760B59u);  // D3DXERR_INVALIDDATA
constexpr HResult kOutOfMemory = static_cast<HResult>(0x8007000Eu);  // E_OUTOFMEMORY
constexpr HResult kFail = static_cast<HResult>(0x80004005u);         // E_FAIL

constexpr bool Succeeded(HResult result) { return result >= 0; }

}  // namespace brellin::graphics
