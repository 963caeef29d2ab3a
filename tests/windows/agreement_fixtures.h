// The DDS files the agreement test reads: the outside tools' fixtures (dds/, manifest.tsv), the
// generated ones with their exact expectations (generated/, generated.tsv) and the digests a
// second decoder gave for them (peer_digests.tsv).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace brellin::agreement {

struct FixtureFile {
  std::string name;  // relative to the fixtures folder, e.g. "generated/l8_7x5.dds"
  uint32_t width = 0;
  uint32_t height = 0;
  std::string format;
  std::string expectedBgr;  // the exact BGR bytes' file, relative to the fixtures folder; may be empty
  std::string twin;         // a file holding the same image; may be empty
};

struct PeerDigest {
  std::string peer;
  std::string digest;
  bool contradictsExpectation = false;  // the peer is known wrong on this file
};

std::string FixturePath(const std::string& name);
// Empty when the file cannot be read.
std::vector<uint8_t> ReadBytes(const std::string& path);
std::vector<FixtureFile> AllFixtureFiles();
std::multimap<std::string, PeerDigest> PeerDigests();
std::string Fnv1a64(const std::vector<uint8_t>& bytes);

// The pixel-format flags of a DDS header (0 when too short): palette files are never handed to
// the texture library, which crashes inside the load on them.
uint32_t PixelFormatFlags(const std::vector<uint8_t>& data);
constexpr uint32_t kPaletteIndexed8 = 0x20;

}  // namespace brellin::agreement
