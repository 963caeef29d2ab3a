#include "desktop/format_traits.h"

namespace brellin::desktop {

namespace {

using dds::Format;

struct TraitsRow {
  Format format;
  FormatTraits traits;
};

constexpr FormatTraits kWide{true, false, false};
constexpr FormatTraits kFloat{true, true, false};
constexpr FormatTraits kGrey{false, false, true};
constexpr FormatTraits kWideGrey{true, false, true};
constexpr FormatTraits kFloatGrey{true, true, true};

// Every format not listed holds 8 bits or fewer a channel, in colour. The 32-bit typeless
// formats are read as floats.
constexpr TraitsRow kRows[] = {
    {Format::kR32G32B32A32Typeless, kFloat},   {Format::kR32G32B32A32Float, kFloat},
    {Format::kR32G32B32A32Uint, kWide},       {Format::kR32G32B32A32Sint, kWide},
    {Format::kR32G32B32Typeless, kFloat},      {Format::kR32G32B32Float, kFloat},
    {Format::kR32G32B32Uint, kWide},          {Format::kR32G32B32Sint, kWide},
    {Format::kR16G16B16A16Typeless, kWide},   {Format::kR16G16B16A16Float, kFloat},
    {Format::kR16G16B16A16Unorm, kWide},      {Format::kR16G16B16A16Uint, kWide},
    {Format::kR16G16B16A16Snorm, kWide},      {Format::kR16G16B16A16Sint, kWide},
    {Format::kR32G32Typeless, kFloat},         {Format::kR32G32Float, kFloat},
    {Format::kR32G32Uint, kWide},             {Format::kR32G32Sint, kWide},
    {Format::kR10G10B10A2Typeless, kWide},    {Format::kR10G10B10A2Unorm, kWide},
    {Format::kR10G10B10A2Uint, kWide},        {Format::kR11G11B10Float, kFloat},
    {Format::kR16G16Typeless, kWide},         {Format::kR16G16Float, kFloat},
    {Format::kR16G16Unorm, kWide},            {Format::kR16G16Uint, kWide},
    {Format::kR16G16Snorm, kWide},            {Format::kR16G16Sint, kWide},
    {Format::kR32Typeless, kFloatGrey},        {Format::kR32Float, kFloatGrey},
    {Format::kR32Uint, kWideGrey},            {Format::kR32Sint, kWideGrey},
    {Format::kR8Typeless, kGrey},             {Format::kR8Unorm, kGrey},
    {Format::kR8Uint, kGrey},                 {Format::kR8Snorm, kGrey},
    {Format::kR8Sint, kGrey},                 {Format::kR16Typeless, kWideGrey},
    {Format::kR16Float, kFloatGrey},          {Format::kR16Unorm, kWideGrey},
    {Format::kR16Uint, kWideGrey},            {Format::kR16Snorm, kWideGrey},
    {Format::kR16Sint, kWideGrey},            {Format::kR9G9B9E5SharedExp, kFloat},
    {Format::kBc4Typeless, kGrey},            {Format::kBc4Unorm, kGrey},
    {Format::kBc4Snorm, kGrey},               {Format::kBc6hTypeless, kFloat},
    {Format::kBc6hUf16, kFloat},              {Format::kBc6hSf16, kFloat},
    {Format::kAti1, kGrey},                   {Format::kBc4U, kGrey},
    {Format::kBc4S, kGrey},                   {Format::kA16B16G16R16, kWide},
    {Format::kQ16W16V16U16, kWide},           {Format::kR16F, kFloatGrey},
    {Format::kG16R16F, kFloat},               {Format::kA16B16G16R16F, kFloat},
    {Format::kR32F, kFloatGrey},              {Format::kG32R32F, kFloat},
    {Format::kA32B32G32R32F, kFloat},         {Format::kA2B10G10R10, kWide},
    {Format::kG16R16, kWide},                 {Format::kA2R10G10B10, kWide},
    {Format::kL8, kGrey},                     {Format::kA8L8, kGrey},
    {Format::kL16, kWideGrey},                {Format::kA4L4, kGrey},
    {Format::kV16U16, kWide},                 {Format::kMaskedLuminance, kGrey},
    {Format::kMaskedLuminanceAlpha, kGrey},
};

}  // namespace

FormatTraits TraitsOf(dds::Format format) {
  for (const TraitsRow& row : kRows) {
    if (row.format == format) return row.traits;
  }
  return {};
}

}  // namespace brellin::desktop
