// Which subresources of a file a command reads: one mip level and one of a face, an array item
// or a volume slice (each 0 unless asked for), or every one of them with --all-mips,
// --all-faces, --all-items, --all-slices; and the suffix that names each in an output file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dds/codec.h"

namespace brellin::desktop {

// What the user asked for along one axis: a single index (given or left at 0) or all of them.
struct AxisChoice {
  uint32_t index = 0;
  bool given = false;  // named on the command line: its suffix goes into the output's name
  bool all = false;
};

struct Selection {
  AxisChoice mip;
  AxisChoice face;       // among the faces the file stores, in their order +X -X +Y -Y +Z -Z
  std::string faceText;  // --face as given: a number among the stored faces or a name ("+Y")
  AxisChoice item;
  AxisChoice slice;
};

// The cube faces a file stores (0 +X ... 5 -Z), in file order; empty when it is no cube map.
struct StoredFaces {
  std::vector<uint8_t> faces;
  bool cube() const { return !faces.empty(); }
};

// "+X", "-X", "+Y", "-Y", "+Z", "-Z".
const char* FaceName(uint8_t face);
// "+Y -Z".
std::string FaceList(const StoredFaces& stored);
// A face by its name ("+Y") or its number among the stored ones ("2"); false when neither.
bool ParseFace(const std::string& text, const StoredFaces& stored, uint32_t* index, std::string* reason);

// One subresource to write: the codec's address, the suffix of its output's name
// ("_item1_face+Y_mip2_slice5", empty for a file's only image) and its description for the
// PNG's text ("mip 2, face +Y").
struct SubresourcePick {
  dds::Subresource which;
  std::string suffix;
  std::string label;
};

// Every subresource the selection names in a file of info's shape, in file order. False with the
// reason when a single face, item, mip or slice asked for is not in the file.
bool PickSubresources(const Selection& selection, const dds::TextureInfo& info, const StoredFaces& stored,
                      std::vector<SubresourcePick>* picks, std::string* reason);

}  // namespace brellin::desktop
