/*
 * Translates the format codes found in file headers into the codec's own Format by searching one
 * of two constant tables. FourCCs and DXGI numbers are separate code spaces, so each has its own
 * table and its own entry function, and the caller has to know which kind of code it holds. The
 * Format that comes out is the index by which format_table.cpp finds the name, storage and traits.
 */
#include "dds/format_codes.h"

#include <cstddef>

#include "dds/d3d9_formats.h"
#include "dds/dxgi_formats.h"

namespace brellin::dds {

namespace {

using F = Format;

// One pair of a code as stored in a header and the Format it stands for. Several codes may share a
// pixel layout and still map to different Formats: DXT1 gives kDxt1 and DXGI's BC1_UNORM gives
// kBc1Unorm. Both decode alike, but their rows in the format table differ in name and in Direct3D
// 9 code.
struct CodeFormat {
  uint32_t code;
  Format format;
};

// Direct3D 9 takes FourCCs and its own format numbers alike as FourCCs.
constexpr CodeFormat kFourCcs[] = {
    {kD3dDxt1, F::kDxt1},
    {kD3dDxt2, F::kDxt2},
    {kD3dDxt3, F::kDxt3},
    {kD3dDxt4, F::kDxt4},
    {kD3dDxt5, F::kDxt5},
    {kD3dAti1, F::kAti1},
    {kD3dAti2, F::kAti2},
    {kD3dBc4U, F::kBc4U},
    {kD3dBc4S, F::kBc4S},
    {kD3dBc5U, F::kBc5U},
    {kD3dBc5S, F::kBc5S},
    {kD3dYuy2, F::kYuy2FourCc},
    {kD3dUyvy, F::kUyvy},
    {kD3dR8G8_B8G8, F::kR8G8_B8G8},
    {kD3dG8R8_G8B8, F::kG8R8_G8B8},
    {kD3dA16B16G16R16, F::kA16B16G16R16},
    {kD3dQ16W16V16U16, F::kQ16W16V16U16},
    {kD3dR16F, F::kR16F},
    {kD3dG16R16F, F::kG16R16F},
    {kD3dA16B16G16R16F, F::kA16B16G16R16F},
    {kD3dR32F, F::kR32F},
    {kD3dG32R32F, F::kG32R32F},
    {kD3dA32B32G32R32F, F::kA32B32G32R32F},
};

// Holds one entry for each constant of dxgi_formats.h, in the same order, though the search
// doesn't depend on the order. A constant added there stays unreadable until it has an entry here,
// and the Format it names needs a row in format_table.cpp. YUY2 appears in both tables with a
// Format for each origin: kYuy2 here, kYuy2FourCc among the FourCCs.
constexpr CodeFormat kDxgiFormats[] = {
    {kDxgiR32G32B32A32Typeless, F::kR32G32B32A32Typeless},
    {kDxgiR32G32B32A32Float, F::kR32G32B32A32Float},
    {kDxgiR32G32B32A32Uint, F::kR32G32B32A32Uint},
    {kDxgiR32G32B32A32Sint, F::kR32G32B32A32Sint},
    {kDxgiR32G32B32Typeless, F::kR32G32B32Typeless},
    {kDxgiR32G32B32Float, F::kR32G32B32Float},
    {kDxgiR32G32B32Uint, F::kR32G32B32Uint},
    {kDxgiR32G32B32Sint, F::kR32G32B32Sint},
    {kDxgiR16G16B16A16Typeless, F::kR16G16B16A16Typeless},
    {kDxgiR16G16B16A16Float, F::kR16G16B16A16Float},
    {kDxgiR16G16B16A16Unorm, F::kR16G16B16A16Unorm},
    {kDxgiR16G16B16A16Uint, F::kR16G16B16A16Uint},
    {kDxgiR16G16B16A16Snorm, F::kR16G16B16A16Snorm},
    {kDxgiR16G16B16A16Sint, F::kR16G16B16A16Sint},
    {kDxgiR32G32Typeless, F::kR32G32Typeless},
    {kDxgiR32G32Float, F::kR32G32Float},
    {kDxgiR32G32Uint, F::kR32G32Uint},
    {kDxgiR32G32Sint, F::kR32G32Sint},
    {kDxgiR10G10B10A2Typeless, F::kR10G10B10A2Typeless},
    {kDxgiR10G10B10A2Unorm, F::kR10G10B10A2Unorm},
    {kDxgiR10G10B10A2Uint, F::kR10G10B10A2Uint},
    {kDxgiR11G11B10Float, F::kR11G11B10Float},
    {kDxgiR8G8B8A8Typeless, F::kR8G8B8A8Typeless},
    {kDxgiR8G8B8A8Unorm, F::kR8G8B8A8Unorm},
    {kDxgiR8G8B8A8UnormSrgb, F::kR8G8B8A8UnormSrgb},
    {kDxgiR8G8B8A8Uint, F::kR8G8B8A8Uint},
    {kDxgiR8G8B8A8Snorm, F::kR8G8B8A8Snorm},
    {kDxgiR8G8B8A8Sint, F::kR8G8B8A8Sint},
    {kDxgiR16G16Typeless, F::kR16G16Typeless},
    {kDxgiR16G16Float, F::kR16G16Float},
    {kDxgiR16G16Unorm, F::kR16G16Unorm},
    {kDxgiR16G16Uint, F::kR16G16Uint},
    {kDxgiR16G16Snorm, F::kR16G16Snorm},
    {kDxgiR16G16Sint, F::kR16G16Sint},
    {kDxgiR32Typeless, F::kR32Typeless},
    {kDxgiR32Float, F::kR32Float},
    {kDxgiR32Uint, F::kR32Uint},
    {kDxgiR32Sint, F::kR32Sint},
    {kDxgiR8G8Typeless, F::kR8G8Typeless},
    {kDxgiR8G8Unorm, F::kR8G8Unorm},
    {kDxgiR8G8Uint, F::kR8G8Uint},
    {kDxgiR8G8Snorm, F::kR8G8Snorm},
    {kDxgiR8G8Sint, F::kR8G8Sint},
    {kDxgiR16Typeless, F::kR16Typeless},
    {kDxgiR16Float, F::kR16Float},
    {kDxgiR16Unorm, F::kR16Unorm},
    {kDxgiR16Uint, F::kR16Uint},
    {kDxgiR16Snorm, F::kR16Snorm},
    {kDxgiR16Sint, F::kR16Sint},
    {kDxgiR8Typeless, F::kR8Typeless},
    {kDxgiR8Unorm, F::kR8Unorm},
    {kDxgiR8Uint, F::kR8Uint},
    {kDxgiR8Snorm, F::kR8Snorm},
    {kDxgiR8Sint, F::kR8Sint},
    {kDxgiA8Unorm, F::kA8Unorm},
    {kDxgiR9G9B9E5SharedExp, F::kR9G9B9E5SharedExp},
    {kDxgiR8G8B8G8Unorm, F::kR8G8B8G8Unorm},
    {kDxgiG8R8G8B8Unorm, F::kG8R8G8B8Unorm},
    {kDxgiBc1Typeless, F::kBc1Typeless},
    {kDxgiBc1Unorm, F::kBc1Unorm},
    {kDxgiBc1UnormSrgb, F::kBc1UnormSrgb},
    {kDxgiBc2Typeless, F::kBc2Typeless},
    {kDxgiBc2Unorm, F::kBc2Unorm},
    {kDxgiBc2UnormSrgb, F::kBc2UnormSrgb},
    {kDxgiBc3Typeless, F::kBc3Typeless},
    {kDxgiBc3Unorm, F::kBc3Unorm},
    {kDxgiBc3UnormSrgb, F::kBc3UnormSrgb},
    {kDxgiBc4Typeless, F::kBc4Typeless},
    {kDxgiBc4Unorm, F::kBc4Unorm},
    {kDxgiBc4Snorm, F::kBc4Snorm},
    {kDxgiBc5Typeless, F::kBc5Typeless},
    {kDxgiBc5Unorm, F::kBc5Unorm},
    {kDxgiBc5Snorm, F::kBc5Snorm},
    {kDxgiB5G6R5Unorm, F::kB5G6R5Unorm},
    {kDxgiB5G5R5A1Unorm, F::kB5G5R5A1Unorm},
    {kDxgiB8G8R8A8Unorm, F::kB8G8R8A8Unorm},
    {kDxgiB8G8R8X8Unorm, F::kB8G8R8X8Unorm},
    {kDxgiB8G8R8A8Typeless, F::kB8G8R8A8Typeless},
    {kDxgiB8G8R8A8UnormSrgb, F::kB8G8R8A8UnormSrgb},
    {kDxgiB8G8R8X8Typeless, F::kB8G8R8X8Typeless},
    {kDxgiB8G8R8X8UnormSrgb, F::kB8G8R8X8UnormSrgb},
    {kDxgiBc6hTypeless, F::kBc6hTypeless},
    {kDxgiBc6hUf16, F::kBc6hUf16},
    {kDxgiBc6hSf16, F::kBc6hSf16},
    {kDxgiBc7Typeless, F::kBc7Typeless},
    {kDxgiBc7Unorm, F::kBc7Unorm},
    {kDxgiBc7UnormSrgb, F::kBc7UnormSrgb},
    {kDxgiYuy2, F::kYuy2},
    {kDxgiB4G4R4A4Unorm, F::kB4G4R4A4Unorm},
};

// Taking the table by reference to an array lets the compiler deduce its length, so one function
// serves both tables and no count has to be kept in step with them.
template <size_t kCount>
bool Find(const CodeFormat (&table)[kCount], uint32_t code, Format* format) {
  // A plain scan from the front, so if a code were entered twice the first entry would win.
  for (const CodeFormat& entry : table) {
    if (entry.code == code) {
      *format = entry.format;
      // The output is written only on a match. DXGI code 71 stores kBc1Unorm and returns true.
      return true;
    }
  }
  // An unlisted code, such as DXGI's 103 for NV12, ends here with *format untouched, so the caller
  // must test the result before using it.
  return false;
}

}  // namespace

// Takes the code as a 32-bit number, so a Direct3D 9 format number in the FourCC field is looked
// up like four characters.
bool FormatOfFourCc(uint32_t fourCc, Format* format) { return Find(kFourCcs, fourCc, format); }

// Typeless codes are accepted too; how their data is read is settled by the row in the format
// table.
bool FormatOfDxgi(uint32_t dxgiFormat, Format* format) { return Find(kDxgiFormats, dxgiFormat, format); }

}  // namespace brellin::dds
