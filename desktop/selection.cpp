#include "desktop/selection.h"

#include <cstdlib>

namespace brellin::desktop {

namespace {

constexpr uint64_t kMostPicks = 1 << 16;

constexpr const char* kFaceNames[6] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};

// Indices [0, count) when all are asked for, else the one asked, refused past the count in the
// file's own numbering: "face 6 asked, 6 stored".
bool AxisIndices(const AxisChoice& choice, uint32_t count, const char* noun, const char* counted,
                 std::vector<uint32_t>* indices, std::string* reason) {
  indices->clear();
  if (choice.all) {
    for (uint32_t i = 0; i < count; ++i) indices->push_back(i);
    return true;
  }
  if (choice.index >= count) {
    *reason = "no such subresource: " + std::string(noun) + " " + std::to_string(choice.index) + " asked, " +
              std::to_string(count) + " " + counted;
    return false;
  }
  indices->push_back(choice.index);
  return true;
}

uint32_t Halved(uint32_t side, uint32_t times) {
  const uint32_t halved = times >= 32 ? 0 : side >> times;
  return halved == 0 ? 1 : halved;
}

}  // namespace

const char* FaceName(uint8_t face) { return face < 6 ? kFaceNames[face] : "?"; }

std::string FaceList(const StoredFaces& stored) {
  std::string list;
  for (const uint8_t face : stored.faces) list += (list.empty() ? "" : " ") + std::string(FaceName(face));
  return list;
}

bool ParseFace(const std::string& text, const StoredFaces& stored, uint32_t* index, std::string* reason) {
  for (size_t i = 0; i < stored.faces.size(); ++i) {
    if (text == FaceName(stored.faces[i])) {
      *index = static_cast<uint32_t>(i);
      return true;
    }
  }
  char* end = nullptr;
  const unsigned long number = std::strtoul(text.c_str(), &end, 10);
  if (!text.empty() && text[0] != '-' && text[0] != '+' && *end == '\0' && number <= UINT32_MAX) {
    *index = static_cast<uint32_t>(number);
    return true;
  }
  *reason = "no such subresource: face " + text + " asked, the file stores " +
            (stored.cube() ? FaceList(stored) : std::string("no cube faces"));
  return false;
}

bool PickSubresources(const Selection& selection, const dds::TextureInfo& info, const StoredFaces& stored,
                      std::vector<SubresourcePick>* picks, std::string* reason) {
  const bool cube = stored.cube() && stored.faces.size() == info.faces;
  const bool array = info.arraySize > 1;
  std::vector<uint32_t> items, faces, mips;
  Selection resolved = selection;
  if (!selection.faceText.empty() && !ParseFace(selection.faceText, stored, &resolved.face.index, reason)) return false;
  // A header may promise billions of images or slices; the plan never holds more than this.
  const uint64_t slicesAsked = selection.slice.all ? info.depth : 1;
  const uint64_t count = (selection.item.all ? info.arraySize : 1) * uint64_t{selection.face.all ? info.faces : 1} *
                         (selection.mip.all ? info.mipLevels : 1);
  if (count > kMostPicks || count * slicesAsked > kMostPicks * uint64_t{4}) {
    *reason = "over our limit: more than " + std::to_string(kMostPicks) + " subresources asked of one file";
    return false;
  }
  if (!AxisIndices(selection.item, info.arraySize, "item", "stored", &items, reason) ||
      !AxisIndices(resolved.face, info.faces, "face",
                   cube ? ("stored (" + FaceList(stored) + ")").c_str() : "stored", &faces, reason) ||
      !AxisIndices(selection.mip, info.mipLevels, "mip level", "stored", &mips, reason)) {
    return false;
  }
  // A suffix for each axis the user named, and for an "all" one the file has more than one of.
  const bool itemSuffix = selection.item.given || (selection.item.all && array);
  const bool faceSuffix = selection.face.given || (selection.face.all && cube);
  const bool mipSuffix = selection.mip.given || selection.mip.all;
  picks->clear();
  for (const uint32_t item : items) {
    for (const uint32_t face : faces) {
      const std::string faceName = cube ? FaceName(stored.faces[face]) : std::to_string(face);
      for (const uint32_t mip : mips) {
        std::vector<uint32_t> slices;
        if (!AxisIndices(selection.slice, Halved(info.depth, mip), "slice", "at that mip level", &slices, reason)) {
          return false;
        }
        const bool sliceSuffix = selection.slice.given || (selection.slice.all && info.depth > 1);
        for (const uint32_t slice : slices) {
          SubresourcePick pick;
          pick.which = {mip, static_cast<uint32_t>(uint64_t{item} * info.faces + face), slice};
          if (itemSuffix) pick.suffix += "_item" + std::to_string(item);
          if (faceSuffix) pick.suffix += "_face" + faceName;
          if (mipSuffix) pick.suffix += "_mip" + std::to_string(mip);
          if (sliceSuffix) pick.suffix += "_slice" + std::to_string(slice);
          pick.label = "mip " + std::to_string(mip);
          if (array) pick.label += ", item " + std::to_string(item);
          if (cube) pick.label += ", face " + faceName;
          if (info.depth > 1) pick.label += ", slice " + std::to_string(slice);
          picks->push_back(std::move(pick));
        }
      }
    }
  }
  return true;
}

}  // namespace brellin::desktop
