#include "desktop/raw_header.h"

#include <algorithm>
#include <cstring>

#include "dds/dds_header.h"

namespace brellin::desktop {

namespace {

// Within the 124-byte header, after the magic.
constexpr size_t kPitchAt = 4 + 16;
constexpr size_t kReservedAt = 4 + 28;
constexpr uint32_t kHeaderFlagMipMapCount = 0x20000;

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

std::string Grouped(uint64_t value) {
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

// The writers known to sign the reserved words, where and how.
std::string WriterTag(const uint8_t* reserved) {
  if (Le32(reserved + 9 * 4) == dds::MakeFourCc('N', 'V', 'T', 'T')) {
    const uint32_t version = Le32(reserved + 10 * 4);
    return "NVIDIA Texture Tools " + std::to_string(version >> 16) + "." + std::to_string((version >> 8) & 0xFF) + "." +
           std::to_string(version & 0xFF);
  }
  if (std::memcmp(reserved, "IMAGEMAGICK", 11) == 0) return "ImageMagick";
  if (std::memcmp(reserved, "GIMP-DDS", 8) == 0) return "GIMP-DDS";
  return "";
}

uint32_t Halved(uint32_t side, uint32_t times) {
  const uint32_t halved = times >= 32 ? 0 : side >> times;
  return halved == 0 ? 1 : halved;
}

uint32_t ChainLength(uint32_t width, uint32_t height, uint32_t depth) {
  uint32_t longest = std::max({width, height, depth});
  uint32_t levels = 1;
  while (longest > 1) {
    longest >>= 1;
    ++levels;
  }
  return levels;
}

}  // namespace

RawHeader ReadRawHeader(const Texture& texture) {
  RawHeader raw;
  raw.pitchOrLinearSize = Le32(texture.bytes() + kPitchAt);
  raw.writer = WriterTag(texture.bytes() + kReservedAt);
  return raw;
}

std::vector<LevelPlace> LevelPlaces(const Texture& texture) {
  std::vector<LevelPlace> levels;
  const dds::TextureInfo& info = texture.info();
  for (uint32_t mip = 0; mip < info.mipLevels; ++mip) {
    dds::SubresourceRange range{};
    std::string reason;
    if (!texture.Locate({mip, 0, 0}, &range, &reason)) break;
    LevelPlace level;
    level.mip = mip;
    level.width = range.width;
    level.height = range.height;
    level.depth = Halved(info.depth, mip);
    level.offset = range.offset;
    // Saturated: a header of 2^31 slices must not wrap.
    level.bytes = range.bytes > UINT64_MAX / level.depth ? UINT64_MAX : range.bytes * level.depth;
    level.held = level.offset <= texture.fileBytes() && level.bytes <= texture.fileBytes() - level.offset;
    levels.push_back(level);
  }
  return levels;
}

std::vector<std::string> HeaderWarnings(const Texture& texture, const std::vector<LevelPlace>& levels) {
  std::vector<std::string> warnings;
  const dds::TextureInfo& info = texture.info();
  const dds::Header& header = texture.container().header;
  const uint32_t longest = ChainLength(info.width, info.height, info.depth);
  if ((header.flags & kHeaderFlagMipMapCount) != 0 && header.mipMapCount > longest) {
    warnings.push_back("the header names " + Grouped(header.mipMapCount) + " mip levels; a " +
                       std::to_string(info.width) + " x " + std::to_string(info.height) + " image has at most " +
                       std::to_string(longest));
  }
  size_t held = 0;
  while (held < levels.size() && levels[held].held) ++held;
  if (held < levels.size()) {
    warnings.push_back("the header promises " + std::to_string(levels.size()) +
                       (levels.size() == 1 ? " mip level" : " mip levels") + "; the file holds " + std::to_string(held) +
                       " whole");
  }
  if (!levels.empty() && info.depth > 1 && !levels[0].held) {
    dds::SubresourceRange slice{};
    std::string reason;
    if (texture.Locate({0, 0, 0}, &slice, &reason) && slice.bytes != 0) {
      const uint64_t slices = (texture.fileBytes() - slice.offset) / slice.bytes;
      warnings.push_back("the header promises " + Grouped(info.depth) + " slices; the file holds " +
                         Grouped(std::min<uint64_t>(slices, info.depth)) + " of level 0");
    }
  }
  if (info.endOffset > texture.fileBytes()) {
    warnings.push_back("the header promises " +
                       (info.endOffset == UINT64_MAX ? std::string("more bytes than any file holds")
                                                     : Grouped(info.endOffset) + " bytes") +
                       "; the file has " + Grouped(texture.fileBytes()));
  }
  return warnings;
}

}  // namespace brellin::desktop
