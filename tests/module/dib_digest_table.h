// The DIB blocks of every DDS fixture, whole page and a few crops, as digests: the Linux build
// writes tests/fixtures/dib_digests.tsv and every build checks its own blocks against it, so the
// software backend and Direct3D 9 must hand the host byte-identical blocks.
// Header-only: the module tests and the Windows tests are separate programs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/plugin_loader.h"

namespace dib_digests {

struct Row {
  std::string file;  // relative to the fixtures folder
  int32_t cropFlag = 0;
  brellin::HostRect rect{};
  int32_t status = 0;     // of the opening when it failed, else of the decode
  uint32_t bytes = 0;     // the block's size by its header; 0 without a block
  std::string digest;     // FNV-1a 64 of the whole block; "-" without one

  std::string Key() const {
    std::ostringstream key;
    key << file << '\t' << cropFlag << '\t' << rect.left << ',' << rect.top << ',' << rect.right << ',' << rect.bottom;
    return key.str();
  }
  std::string Line() const {
    std::ostringstream line;
    line << Key() << '\t' << status << '\t' << bytes << '\t' << digest;
    return line.str();
  }
};

inline std::string Fnv1a64Hex(const uint8_t* bytes, size_t size) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

inline uint32_t DibBlockBytes(const uint8_t* block) {
  const auto at = [block](int offset) {
    return uint32_t{block[offset]} | uint32_t{block[offset + 1]} << 8 | uint32_t{block[offset + 2]} << 16 |
           uint32_t{block[offset + 3]} << 24;
  };
  return at(0) + at(20);  // header and biSizeImage
}

// The whole page, then crops that make the rows start at odd pixels and end short of the edge.
inline std::vector<Row> RequestsFor(const std::string& file, int32_t width, int32_t height) {
  std::vector<Row> rows;
  Row whole;
  whole.file = file;
  whole.rect = brellin::HostRect{0, 0, width, height};
  rows.push_back(whole);
  const brellin::HostRect crops[] = {
      {1, 1, width, height},
      {0, 0, (width + 1) / 2, (height + 1) / 2},
      {width / 3, height / 3, width / 3 + std::max(1, width / 3), height / 3 + std::max(1, height / 3)},
      {width - 1, height - 1, width, height},
  };
  for (const brellin::HostRect& crop : crops) {
    if (crop.right - crop.left <= 0 || crop.bottom - crop.top <= 0) continue;
    const bool seen = std::any_of(rows.begin() + 1, rows.end(), [&crop](const Row& earlier) {
      return earlier.rect.left == crop.left && earlier.rect.top == crop.top && earlier.rect.right == crop.right &&
             earlier.rect.bottom == crop.bottom;
    });
    if (seen) continue;  // small images give the same crop more than once
    Row row;
    row.file = file;
    row.cropFlag = 1;
    row.rect = crop;
    rows.push_back(row);
  }
  return rows;
}

// Every .dds file under dds/ of the fixtures folder, in name order, opened by path.
inline std::vector<Row> ComputeRows(const host::PluginApi& api, const std::string& fixturesDir) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(fixturesDir + "/dds")) {
    if (entry.path().extension() == ".dds") files.push_back("dds/" + entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  std::vector<Row> rows;
  for (const std::string& file : files) {
    const std::string path = fixturesDir + "/" + file;
    const brellin::OpenRequest request{0, path.c_str(), nullptr, 0};
    void* handle = nullptr;
    const int32_t opened = api.OpenImage(&request, &handle);
    if (opened != 0) {
      Row failed;
      failed.file = file;
      failed.status = opened;
      failed.digest = "-";
      rows.push_back(failed);
      continue;
    }
    brellin::PageInfo page{};
    api.GetPageInfo(handle, 0, &page);
    for (Row row : RequestsFor(file, page.width, page.height)) {
      const brellin::DecodeRequest decode{row.cropFlag, 0, row.rect, 0, 0};
      brellin::DecodeResult result{};
      row.status = api.PageDecode(handle, &decode, &result);
      row.digest = "-";
      if (result.dib != nullptr) {
        const auto* block = static_cast<const uint8_t*>(result.dib);
        row.bytes = DibBlockBytes(block);
        row.digest = Fnv1a64Hex(block, row.bytes);
        host::FreeHostBlock(result.dib);
      }
      rows.push_back(row);
    }
    api.CloseImage(handle);
  }
  return rows;
}

inline std::string TablePath(const std::string& fixturesDir) { return fixturesDir + "/dib_digests.tsv"; }

constexpr char kHeading[] = "file\tcrop_flag\trect\tstatus\tbytes\tfnv1a64";

// The table's lines without the heading; empty when the file cannot be read.
inline std::vector<std::string> ReadTable(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line != kHeading) lines.push_back(line);
  }
  return lines;
}

// A table line's key: its first three fields, as Row::Key writes them.
inline std::string KeyOf(const std::string& line) {
  size_t end = std::string::npos;
  for (int field = 0, from = 0; field < 3; ++field, from = static_cast<int>(end) + 1) {
    end = line.find('\t', static_cast<size_t>(from));
    if (end == std::string::npos) break;
  }
  return line.substr(0, end);
}

inline bool WriteTable(const std::string& path, const std::vector<Row>& rows) {
  std::ofstream file(path, std::ios::binary);
  file << kHeading << '\n';
  for (const Row& row : rows) file << row.Line() << '\n';
  return static_cast<bool>(file);
}

}  // namespace dib_digests
