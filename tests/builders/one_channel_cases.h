// Formats of one colour channel the texture library does not read, each with the grey it must
// show (red = green = blue = the value, alpha opaque), and beside them the formats whose reading
// stays: the legacy float formats with the texture library's full missing channels, the
// luminance formats, and two channels with blue 0. Shared by the codec's sinks and the plug-in.
#pragma once

#include <cstdint>
#include <vector>

#include "dds/dxgi_formats.h"
#include "tests/builders/dds_bytes.h"

namespace dds_test {

struct ChannelCase {
  const char* name;
  Bytes file;  // one row of rgba.size() / 4 pixels
  Bytes rgba;  // red, green, blue, alpha of each pixel
};

// Each value v of a one-channel format as the grey pixel v, v, v, 255.
inline Bytes GreyPixels(std::initializer_list<uint8_t> values) {
  Bytes rgba;
  for (uint8_t v : values) rgba.insert(rgba.end(), {v, v, v, 255});
  return rgba;
}

inline ChannelCase DxgiCase(const char* name, uint32_t format, const Bytes& data, const Bytes& rgba) {
  return {name, Concat(Dx10Header(static_cast<uint32_t>(rgba.size() / 4), 1, format), data), rgba};
}

inline ChannelCase LegacyCase(const char* name, const PixelFormatFields& pf, const Bytes& data, const Bytes& rgba) {
  return {name, Concat(LegacyHeader(static_cast<uint32_t>(rgba.size() / 4), 1, pf), data), rgba};
}

// A BC4 block whose first two texels take the endpoints 0 and 1 (index 0 and 1), the rest index 0.
inline Bytes Bc4Block(uint8_t endpoint0, uint8_t endpoint1) { return {endpoint0, endpoint1, 0x08, 0, 0, 0, 0, 0}; }

inline std::vector<ChannelCase> OneChannelCases() {
  namespace codec = brellin::dds;
  return {
      DxgiCase("R8_TYPELESS", codec::kDxgiR8Typeless, {77}, GreyPixels({77})),
      DxgiCase("R8_UNORM", codec::kDxgiR8Unorm, {77, 0, 255}, GreyPixels({77, 0, 255})),
      DxgiCase("R8_UINT", codec::kDxgiR8Uint, {200}, GreyPixels({200})),
      // -128 is -1 like -127: 0; 0 is 128; 127 is 255.
      DxgiCase("R8_SNORM", codec::kDxgiR8Snorm, {0x80, 0x81, 0x00, 0x7F}, GreyPixels({0, 0, 128, 255})),
      DxgiCase("R8_SINT", codec::kDxgiR8Sint, {0x81, 0x00}, GreyPixels({0, 128})),
      // 0x1234 / 257 = 18.13.
      DxgiCase("R16_TYPELESS", codec::kDxgiR16Typeless, Values16({0x1234}), GreyPixels({18})),
      DxgiCase("R16_UNORM", codec::kDxgiR16Unorm, Values16({0x1234, 0xFFFF}), GreyPixels({18, 255})),
      DxgiCase("R16_UINT", codec::kDxgiR16Uint, Values16({0x8080}), GreyPixels({128})),
      DxgiCase("R16_SNORM", codec::kDxgiR16Snorm, Values16({0xC000}), GreyPixels({64})),
      DxgiCase("R16_SINT", codec::kDxgiR16Sint, Values16({0x7FFF, 0x8001}), GreyPixels({255, 0})),
      // Halves 0.5, 1.0, -1.0 (clamped), 2.0 (clamped).
      DxgiCase("R16_FLOAT", codec::kDxgiR16Float, Values16({0x3800, 0x3C00, 0xBC00, 0x4000}),
               GreyPixels({128, 255, 0, 255})),
      DxgiCase("R32_TYPELESS", codec::kDxgiR32Typeless, Floats({0.5f}), GreyPixels({128})),
      // 0.25 * 255 = 63.75.
      DxgiCase("R32_FLOAT", codec::kDxgiR32Float, Floats({0.25f, 1.5f, -0.5f}), GreyPixels({64, 255, 0})),
      DxgiCase("R32_UINT", codec::kDxgiR32Uint, Values32({0x80000000, 0xFFFFFFFF}), GreyPixels({128, 255})),
      DxgiCase("R32_SINT", codec::kDxgiR32Sint, Values32({0, 0x7FFFFFFF}), GreyPixels({128, 255})),
      // Blocks: signed endpoints 127 and -127 are 255 and 0.
      DxgiCase("BC4_TYPELESS", codec::kDxgiBc4Typeless, Bc4Block(200, 100), GreyPixels({200, 100})),
      DxgiCase("BC4_UNORM", codec::kDxgiBc4Unorm, Bc4Block(200, 100), GreyPixels({200, 100})),
      DxgiCase("BC4_SNORM", codec::kDxgiBc4Snorm, Bc4Block(0x7F, 0x81), GreyPixels({255, 0})),
      LegacyCase("ATI1", FourCcFormat(FourCc("ATI1")), Bc4Block(200, 100), GreyPixels({200, 100})),
      LegacyCase("BC4U", FourCcFormat(FourCc("BC4U")), Bc4Block(50, 0), GreyPixels({50, 0})),
      LegacyCase("BC4S", FourCcFormat(FourCc("BC4S")), Bc4Block(0x7F, 0x81), GreyPixels({255, 0})),
  };
}

inline std::vector<ChannelCase> KeptReadingCases() {
  namespace codec = brellin::dds;
  return {
      // The texture library fills the channels these lack with their full value.
      LegacyCase("D3DFMT_R16F", FourCcFormat(111), Values16({0x3800}), {128, 255, 255, 255}),
      LegacyCase("D3DFMT_R32F", FourCcFormat(114), Floats({0.25f}), {64, 255, 255, 255}),
      LegacyCase("L8", MaskFormat(kPfLuminance, 8, 0xFF, 0, 0, 0), {90}, {90, 90, 90, 255}),
      LegacyCase("L16", MaskFormat(kPfLuminance, 16, 0xFFFF, 0, 0, 0), Values16({0x8080}), {128, 128, 128, 255}),
      LegacyCase("A8L8", MaskFormat(kPfLuminance | kPfAlphaPixels, 16, 0xFF, 0, 0, 0xFF00), Values16({0x40C8}),
                 {200, 200, 200, 64}),
      // Two channels: red and green, blue 0.
      DxgiCase("R8G8_UNORM", codec::kDxgiR8G8Unorm, {0x40, 0x80}, {64, 128, 0, 255}),
      DxgiCase("R16G16_UNORM", codec::kDxgiR16G16Unorm, Values16({0xFFFF, 0x1234}), {255, 18, 0, 255}),
      DxgiCase("BC5_UNORM", codec::kDxgiBc5Unorm, Concat(Bc4Block(200, 100), Bc4Block(10, 20)),
               {200, 10, 0, 255, 100, 20, 0, 255}),
      LegacyCase("ATI2", FourCcFormat(FourCc("ATI2")), Concat(Bc4Block(200, 100), Bc4Block(10, 20)),
                 {200, 10, 0, 255, 100, 20, 0, 255}),
  };
}

}  // namespace dds_test
