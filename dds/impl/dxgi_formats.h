// The DXGI format numbers of the DX10 extension that the loader reads.
#pragma once

#include <cstdint>

namespace brellin::dds {

constexpr uint32_t kDxgiR32G32B32A32Typeless = 1;
constexpr uint32_t kDxgiR32G32B32A32Float = 2;
constexpr uint32_t kDxgiR32G32B32A32Uint = 3;
constexpr uint32_t kDxgiR32G32B32A32Sint = 4;
constexpr uint32_t kDxgiR32G32B32Typeless = 5;
constexpr uint32_t kDxgiR32G32B32Float = 6;
constexpr uint32_t kDxgiR32G32B32Uint = 7;
constexpr uint32_t kDxgiR32G32B32Sint = 8;
constexpr uint32_t kDxgiR16G16B16A16Typeless = 9;
constexpr uint32_t kDxgiR16G16B16A16Float = 10;
constexpr uint32_t kDxgiR16G16B16A16Unorm = 11;
constexpr uint32_t kDxgiR16G16B16A16Uint = 12;
constexpr uint32_t kDxgiR16G16B16A16Snorm = 13;
constexpr uint32_t kDxgiR16G16B16A16Sint = 14;
constexpr uint32_t kDxgiR32G32Typeless = 15;
constexpr uint32_t kDxgiR32G32Float = 16;
constexpr uint32_t kDxgiR32G32Uint = 17;
constexpr uint32_t kDxgiR32G32Sint = 18;
constexpr uint32_t kDxgiR10G10B10A2Typeless = 23;
constexpr uint32_t kDxgiR10G10B10A2Unorm = 24;
constexpr uint32_t kDxgiR10G10B10A2Uint = 25;
constexpr uint32_t kDxgiR11G11B10Float = 26;
constexpr uint32_t kDxgiR8G8B8A8Typeless = 27;
constexpr uint32_t kDxgiR8G8B8A8Unorm = 28;
constexpr uint32_t kDxgiR8G8B8A8UnormSrgb = 29;
constexpr uint32_t kDxgiR8G8B8A8Uint = 30;
constexpr uint32_t kDxgiR8G8B8A8Snorm = 31;
constexpr uint32_t kDxgiR8G8B8A8Sint = 32;
constexpr uint32_t kDxgiR16G16Typeless = 33;
constexpr uint32_t kDxgiR16G16Float = 34;
constexpr uint32_t kDxgiR16G16Unorm = 35;
constexpr uint32_t kDxgiR16G16Uint = 36;
constexpr uint32_t kDxgiR16G16Snorm = 37;
constexpr uint32_t kDxgiR16G16Sint = 38;
constexpr uint32_t kDxgiR32Typeless = 39;
constexpr uint32_t kDxgiR32Float = 41;
constexpr uint32_t kDxgiR32Uint = 42;
constexpr uint32_t kDxgiR32Sint = 43;
constexpr uint32_t kDxgiR8G8Typeless = 48;
constexpr uint32_t kDxgiR8G8Unorm = 49;
constexpr uint32_t kDxgiR8G8Uint = 50;
constexpr uint32_t kDxgiR8G8Snorm = 51;
constexpr uint32_t kDxgiR8G8Sint = 52;
constexpr uint32_t kDxgiR16Typeless = 53;
constexpr uint32_t kDxgiR16Float = 54;
constexpr uint32_t kDxgiR16Unorm = 56;
constexpr uint32_t kDxgiR16Uint = 57;
constexpr uint32_t kDxgiR16Snorm = 58;
constexpr uint32_t kDxgiR16Sint = 59;
constexpr uint32_t kDxgiR8Typeless = 60;
constexpr uint32_t kDxgiR8Unorm = 61;
constexpr uint32_t kDxgiR8Uint = 62;
constexpr uint32_t kDxgiR8Snorm = 63;
constexpr uint32_t kDxgiR8Sint = 64;
constexpr uint32_t kDxgiA8Unorm = 65;
constexpr uint32_t kDxgiR9G9B9E5SharedExp = 67;
constexpr uint32_t kDxgiR8G8B8G8Unorm = 68;
constexpr uint32_t kDxgiG8R8G8B8Unorm = 69;
constexpr uint32_t kDxgiBc1Typeless = 70;
constexpr uint32_t kDxgiBc1Unorm = 71;
constexpr uint32_t kDxgiBc1UnormSrgb = 72;
constexpr uint32_t kDxgiBc2Typeless = 73;
constexpr uint32_t kDxgiBc2Unorm = 74;
constexpr uint32_t kDxgiBc2UnormSrgb = 75;
constexpr uint32_t kDxgiBc3Typeless = 76;
constexpr uint32_t kDxgiBc3Unorm = 77;
constexpr uint32_t kDxgiBc3UnormSrgb = 78;
constexpr uint32_t kDxgiBc4Typeless = 79;
constexpr uint32_t kDxgiBc4Unorm = 80;
constexpr uint32_t kDxgiBc4Snorm = 81;
constexpr uint32_t kDxgiBc5Typeless = 82;
constexpr uint32_t kDxgiBc5Unorm = 83;
constexpr uint32_t kDxgiBc5Snorm = 84;
constexpr uint32_t kDxgiB5G6R5Unorm = 85;
constexpr uint32_t kDxgiB5G5R5A1Unorm = 86;
constexpr uint32_t kDxgiB8G8R8A8Unorm = 87;
constexpr uint32_t kDxgiB8G8R8X8Unorm = 88;
constexpr uint32_t kDxgiB8G8R8A8Typeless = 90;
constexpr uint32_t kDxgiB8G8R8A8UnormSrgb = 91;
constexpr uint32_t kDxgiB8G8R8X8Typeless = 92;
constexpr uint32_t kDxgiB8G8R8X8UnormSrgb = 93;
constexpr uint32_t kDxgiBc6hTypeless = 94;
constexpr uint32_t kDxgiBc6hUf16 = 95;
constexpr uint32_t kDxgiBc6hSf16 = 96;
constexpr uint32_t kDxgiBc7Typeless = 97;
constexpr uint32_t kDxgiBc7Unorm = 98;
constexpr uint32_t kDxgiBc7UnormSrgb = 99;
constexpr uint32_t kDxgiYuy2 = 107;
constexpr uint32_t kDxgiB4G4R4A4Unorm = 115;

}  // namespace brellin::dds
