#include "dds/impl/format_codes.h"

#include <cstddef>

#include "dds/impl/format_table.h"

namespace brellin::dds {

namespace {

// The first row that matches, in Format order.
template <typename Matches>
bool FindRow(Matches matches, Format* format) {
  for (size_t i = 0; i <= static_cast<size_t>(Format::kMaskedAlpha); ++i) {
    const FormatRow& row = RowOf(static_cast<Format>(i));
    if (matches(row)) {
      *format = row.format;
      return true;
    }
  }
  return false;
}

}  // namespace

// Direct3D 9 takes FourCCs and its own format numbers alike as FourCCs.
bool FormatOfFourCc(uint32_t fourCc, Format* format) {
  return FindRow(
      [fourCc](const FormatRow& row) {
        return (row.traits & kNamedByFourCc) != 0 && static_cast<uint32_t>(row.d3dFormat) == fourCc;
      },
      format);
}

bool FormatOfDxgi(uint32_t dxgiFormat, Format* format) {
  return dxgiFormat != 0 && FindRow([dxgiFormat](const FormatRow& row) { return row.dxgi == dxgiFormat; }, format);
}

}  // namespace brellin::dds
