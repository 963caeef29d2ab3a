#include "desktop/selection.h"

#include <algorithm>

#include "desktop/texture.h"

namespace brellin::desktop {

bool ToSubresource(const Selection& selection, const dds::TextureInfo& info, dds::Subresource* which,
                   std::string* reason) {
  // A face past the file's faces would otherwise address the next array item.
  if (selection.face >= info.faces) {
    *reason = Describe(dds::Fail(dds::Outcome::kNoSuchSubresource, selection.face + uint64_t{1}, info.faces));
    return false;
  }
  which->mip = selection.mip;
  // An item far past the count stays past it instead of wrapping onto a real image.
  const uint64_t image = uint64_t{selection.item} * info.faces + selection.face;
  which->image = static_cast<uint32_t>(std::min<uint64_t>(image, UINT32_MAX));
  which->slice = selection.slice;
  return true;
}

}  // namespace brellin::desktop
