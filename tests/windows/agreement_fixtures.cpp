/*
 * Turns tab-separated tables under BRELLIN_FIXTURES_DIR into the records the agreement test walks.
 * ReadBytes loads a table whole, ReadTable splits it into rows keyed by column name, and
 * AllFixtureFiles and PeerDigests pick their columns out of those rows. An unreadable table gives
 * no rows rather than an error, so callers have to notice an empty result themselves.
 */
#include "tests/windows/agreement_fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace brellin::agreement {

namespace {

using Row = std::map<std::string, std::string>;

// Tab-separated rows keyed by the header line's column names.
std::vector<Row> ReadTable(const std::string& name) {
  const std::vector<uint8_t> bytes = ReadBytes(FixturePath(name));
  std::istringstream text(std::string(bytes.begin(), bytes.end()));
  std::vector<std::string> columns;
  std::vector<Row> rows;
  std::string line;
  while (std::getline(text, line)) {
    // The file is opened in binary mode, so a Windows line ending leaves its carriage return here,
    // where it would stick to the last cell.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, '\t')) fields.push_back(cell);
    // getline yields no cell after a final tab: "a\tb\t" gives a and b, and this adds the empty
    // third.
    if (line.back() == '\t') fields.emplace_back();
    if (columns.empty()) {
      columns = fields;
      continue;
    }
    Row row;
    // A row shorter than the header lacks its last columns, which Field then reads as empty and
    // Number as 0; surplus cells are dropped.
    for (size_t i = 0; i < columns.size() && i < fields.size(); ++i) row[columns[i]] = fields[i];
    rows.push_back(row);
  }
  return rows;
}

uint32_t Number(const Row& row, const char* column) {
  auto it = row.find(column);
  return it == row.end() ? 0 : static_cast<uint32_t>(std::strtoul(it->second.c_str(), nullptr, 10));
}

std::string Field(const Row& row, const char* column) {
  auto it = row.find(column);
  return it == row.end() ? std::string() : it->second;
}

}  // namespace

std::string FixturePath(const std::string& name) { return std::string(BRELLIN_FIXTURES_DIR) + "/" + name; }

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(file);
  return bytes;
}

std::vector<FixtureFile> AllFixtureFiles() {
  std::vector<FixtureFile> files;
  for (const Row& row : ReadTable("manifest.tsv")) {
    files.push_back({Field(row, "file"), Number(row, "width"), Number(row, "height"), Field(row, "format"), "", ""});
  }
  for (const Row& row : ReadTable("generated/generated.tsv")) {
    const std::string bgr = Field(row, "expected_bgr");
    const std::string twin = Field(row, "twin");
    // The folder is put only before names that are present, so an empty name still means there is
    // no such file.
    files.push_back({"generated/" + Field(row, "file"), Number(row, "width"), Number(row, "height"),
                     Field(row, "format"), bgr.empty() ? "" : "generated/" + bgr,
                     twin.empty() ? "" : "generated/" + twin});
  }
  return files;
}

std::multimap<std::string, PeerDigest> PeerDigests() {
  std::multimap<std::string, PeerDigest> digests;
  for (const Row& row : ReadTable("peer_digests.tsv")) {
    digests.emplace(Field(row, "file"),
                    PeerDigest{Field(row, "peer"), Field(row, "digest"), Field(row, "matches_expectation") == "no"});
  }
  return digests;
}

std::string Fnv1a64(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001B3ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

uint32_t PixelFormatFlags(const std::vector<uint8_t>& data) {
  // 18 words of 4 bytes and the 4-byte size make 76, so the flags are bytes 80 to 83 and the data
  // must hold at least 84.
  constexpr size_t kFlagsAt = 4 + 76;  // after the magic: 18 header words, then the pixel format's size
  if (data.size() < kFlagsAt + 4) return 0;
  return uint32_t{data[kFlagsAt]} | uint32_t{data[kFlagsAt + 1]} << 8 | uint32_t{data[kFlagsAt + 2]} << 16 |
         uint32_t{data[kFlagsAt + 3]} << 24;
}

}  // namespace brellin::agreement
