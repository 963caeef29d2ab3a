// tests/fixtures/subresources/manifest.tsv, one row per subresource of each file (see the README
// beside it): where its bytes lie, and the pixels outside tools read there or the refusal due.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace dds_test {

struct ManifestRow {
  std::string file;
  uint32_t mip;
  uint32_t faceOrItem;  // the cube face's number (0..5, +X -X +Y -Y +Z -Z), the item, or item x 6 + face
  uint32_t image;       // the codec's image index: the rank of faceOrItem among the file's images
  uint32_t slice;
  uint32_t width, height;
  std::string expected;  // the RGBA file, or "too-short"
  bool alphaCounts;      // channels RGBA; RGB when the format's fourth byte is not alpha
  uint32_t tolerance;
  uint64_t offset, size, end, present;

  bool tooShort() const { return expected == "too-short"; }
};

inline std::vector<ManifestRow> ReadManifest(const std::string& path) {
  std::ifstream in(path);
  std::vector<ManifestRow> rows;
  std::string line;
  std::getline(in, line);  // column names
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) f.push_back(field);
    if (f.size() != 16) continue;  // counted by the caller against the lines read
    auto number = [](const std::string& text) { return std::strtoull(text.c_str(), nullptr, 10); };
    ManifestRow row;
    row.file = f[0];
    row.mip = uint32_t(number(f[2]));
    row.faceOrItem = uint32_t(number(f[3]));  // "2(+Y)" reads as 2
    row.image = 0;
    row.slice = uint32_t(number(f[4]));
    row.width = uint32_t(number(f[5]));
    row.height = uint32_t(number(f[6]));
    row.expected = f[8];
    row.alphaCounts = f[10] == "RGBA";
    row.tolerance = uint32_t(number(f[11]));
    row.offset = number(f[12]);
    row.size = number(f[13]);
    row.end = number(f[14]);
    row.present = number(f[15]);
    rows.push_back(row);
  }
  // A partial cube map stores only some faces, one image each, in face order.
  std::map<std::string, std::set<uint32_t>> images;
  for (const ManifestRow& row : rows) images[row.file].insert(row.faceOrItem);
  for (ManifestRow& row : rows) {
    const std::set<uint32_t>& held = images[row.file];
    row.image = uint32_t(std::distance(held.begin(), held.find(row.faceOrItem)));
  }
  return rows;
}

inline size_t CountDataLines(const std::string& path) {
  std::ifstream in(path);
  size_t lines = 0;
  for (std::string line; std::getline(in, line);) lines += line.empty() ? 0 : 1;
  return lines == 0 ? 0 : lines - 1;
}

}  // namespace dds_test
