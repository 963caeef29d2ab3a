// The Direct3D 9 format codes the information call reports: D3DFMT numbers, and the FourCCs
// Direct3D 9 takes as formats.
#pragma once

#include <cstdint>

#include "dds/dds_header.h"

namespace brellin::dds {

constexpr int32_t kD3dNone = 0;  // DXGI formats and bit masks Direct3D 9 has no name for
constexpr int32_t kD3dR8G8B8 = 20;
constexpr int32_t kD3dA8R8G8B8 = 21;
constexpr int32_t kD3dX8R8G8B8 = 22;
constexpr int32_t kD3dR5G6B5 = 23;
constexpr int32_t kD3dX1R5G5B5 = 24;
constexpr int32_t kD3dA1R5G5B5 = 25;
constexpr int32_t kD3dA4R4G4B4 = 26;
constexpr int32_t kD3dR3G3B2 = 27;
constexpr int32_t kD3dA8 = 28;
constexpr int32_t kD3dA8R3G3B2 = 29;
constexpr int32_t kD3dX4R4G4B4 = 30;
constexpr int32_t kD3dA2B10G10R10 = 31;
constexpr int32_t kD3dA8B8G8R8 = 32;
constexpr int32_t kD3dX8B8G8R8 = 33;
constexpr int32_t kD3dG16R16 = 34;
constexpr int32_t kD3dA2R10G10B10 = 35;
constexpr int32_t kD3dA16B16G16R16 = 36;
constexpr int32_t kD3dA8P8 = 40;
constexpr int32_t kD3dP8 = 41;
constexpr int32_t kD3dL8 = 50;
constexpr int32_t kD3dA8L8 = 51;
constexpr int32_t kD3dA4L4 = 52;
constexpr int32_t kD3dV8U8 = 60;
constexpr int32_t kD3dQ8W8V8U8 = 63;
constexpr int32_t kD3dV16U16 = 64;
constexpr int32_t kD3dL16 = 81;
constexpr int32_t kD3dQ16W16V16U16 = 110;
constexpr int32_t kD3dR16F = 111;
constexpr int32_t kD3dG16R16F = 112;
constexpr int32_t kD3dA16B16G16R16F = 113;
constexpr int32_t kD3dR32F = 114;
constexpr int32_t kD3dG32R32F = 115;
constexpr int32_t kD3dA32B32G32R32F = 116;

constexpr int32_t FourCcCode(char a, char b, char c, char d) { return static_cast<int32_t>(MakeFourCc(a, b, c, d)); }

constexpr int32_t kD3dDxt1 = FourCcCode('D', 'X', 'T', '1');
constexpr int32_t kD3dDxt2 = FourCcCode('D', 'X', 'T', '2');
constexpr int32_t kD3dDxt3 = FourCcCode('D', 'X', 'T', '3');
constexpr int32_t kD3dDxt4 = FourCcCode('D', 'X', 'T', '4');
constexpr int32_t kD3dDxt5 = FourCcCode('D', 'X', 'T', '5');
constexpr int32_t kD3dAti1 = FourCcCode('A', 'T', 'I', '1');
constexpr int32_t kD3dAti2 = FourCcCode('A', 'T', 'I', '2');
constexpr int32_t kD3dBc4U = FourCcCode('B', 'C', '4', 'U');
constexpr int32_t kD3dBc4S = FourCcCode('B', 'C', '4', 'S');
constexpr int32_t kD3dBc5U = FourCcCode('B', 'C', '5', 'U');
constexpr int32_t kD3dBc5S = FourCcCode('B', 'C', '5', 'S');
constexpr int32_t kD3dYuy2 = FourCcCode('Y', 'U', 'Y', '2');
constexpr int32_t kD3dUyvy = FourCcCode('U', 'Y', 'V', 'Y');
constexpr int32_t kD3dR8G8_B8G8 = FourCcCode('R', 'G', 'B', 'G');
constexpr int32_t kD3dG8R8_G8B8 = FourCcCode('G', 'R', 'G', 'B');

}  // namespace brellin::dds
