#include "desktop/info_command.h"

#include <cstdio>

#include "desktop/json_text.h"
#include "desktop/normal_z.h"
#include "desktop/raw_header.h"
#include "desktop/texture.h"

namespace brellin::desktop {

namespace {

const char* AlphaModeName(dds::AlphaMode mode) {
  static const char* const kNames[] = {"none", "straight", "premultiplied", "opaque", "custom"};
  const size_t index = static_cast<size_t>(mode);
  return index < sizeof kNames / sizeof kNames[0] ? kNames[index] : "none";
}

std::string FormatLine(const dds::TextureInfo& info) {
  return std::string(dds::FormatName(info.format)) + (info.dx10Header ? ", DX10 header" : "") +
         (IsTwoChannel(info.format) ? ", two channels (a normal map?)" : "");
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", value);
  return text;
}

// A FourCC as its four characters when they are printable, else its number.
std::string FourCcText(uint32_t fourCc) {
  std::string text;
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>((fourCc >> (8 * i)) & 0xFF);
    if (c < 0x20 || c > 0x7E) return std::to_string(fourCc);
    text += c;
  }
  return text;
}

struct Details {
  RawHeader raw;
  std::vector<LevelPlace> levels;
  std::vector<std::string> warnings;
  StoredFaces faces;
};

Details DetailsOf(const Texture& texture) {
  Details details;
  details.raw = ReadRawHeader(texture);
  details.levels = LevelPlaces(texture);
  details.warnings = HeaderWarnings(texture, details.levels);
  details.faces = texture.storedFaces();
  return details;
}

void PrintText(const std::string& file, const Texture& texture) {
  const dds::TextureInfo& info = texture.info();
  const dds::Container& container = texture.container();
  const dds::Header& header = container.header;
  const dds::PixelFormat& pixels = header.pixelFormat;
  const Details details = DetailsOf(texture);
  std::printf("%s\n", file.c_str());
  std::printf("  format:      %s\n", FormatLine(info).c_str());
  std::printf("  size:        %u x %u", info.width, info.height);
  if (info.depth > 1) std::printf(" x %u", info.depth);
  std::printf("\n  mip levels:  %u\n", info.mipLevels);
  if (details.faces.cube()) std::printf("  faces:       %u (%s)\n", info.faces, FaceList(details.faces).c_str());
  if (info.arraySize > 1) std::printf("  array items: %u\n", info.arraySize);
  if (info.depth > 1) std::printf("  depth:       %u slices\n", info.depth);
  std::printf("  alpha:       %s\n", AlphaModeName(info.alphaMode));
  std::printf("  data:        %llu bytes (file %llu bytes)\n", static_cast<unsigned long long>(texture.dataBytes()),
              static_cast<unsigned long long>(texture.fileBytes()));
  std::printf("  header:      flags %s, caps %s, caps2 %s, pitch or linear size %u, mip count %u, depth %u\n",
              Hex(header.flags).c_str(), Hex(header.caps).c_str(), Hex(header.caps2).c_str(),
              details.raw.pitchOrLinearSize, header.mipMapCount, header.depth);
  std::printf("  pixels:      flags %s, FourCC %s, %u bits, masks %s %s %s %s\n", Hex(pixels.flags).c_str(),
              FourCcText(pixels.fourCc).c_str(), pixels.bitCount, Hex(pixels.redMask).c_str(),
              Hex(pixels.greenMask).c_str(), Hex(pixels.blueMask).c_str(), Hex(pixels.alphaMask).c_str());
  if (container.hasDx10) {
    const dds::Dx10Header& dx10 = container.dx10;
    std::printf("  DX10:        DXGI format %u, resource dimension %u, misc flags %s, array size %u, misc flags 2 %s\n",
                dx10.dxgiFormat, dx10.resourceDimension, Hex(dx10.miscFlag).c_str(), dx10.arraySize,
                Hex(dx10.miscFlags2).c_str());
  }
  if (!details.raw.writer.empty()) std::printf("  written by:  %s\n", details.raw.writer.c_str());
  for (const LevelPlace& level : details.levels) {
    std::printf("  mip %-2u       %u x %u", level.mip, level.width, level.height);
    if (info.depth > 1) std::printf(" x %u", level.depth);
    std::printf(", %llu bytes at %llu%s\n", static_cast<unsigned long long>(level.bytes),
                static_cast<unsigned long long>(level.offset), level.held ? "" : " (past the end of the file)");
  }
  for (const std::string& warning : details.warnings) std::printf("  warning:     %s\n", warning.c_str());
}

std::string JsonRecord(const std::string& file, const Texture& texture) {
  const dds::TextureInfo& info = texture.info();
  const dds::Container& container = texture.container();
  const dds::Header& header = container.header;
  const dds::PixelFormat& pixels = header.pixelFormat;
  const Details details = DetailsOf(texture);
  char numbers[512];
  std::snprintf(numbers, sizeof numbers,
                "\"width\": %u, \"height\": %u, \"depth\": %u, \"mipLevels\": %u, \"faces\": %u, "
                "\"arraySize\": %u, \"dataBytes\": %llu, \"fileBytes\": %llu",
                info.width, info.height, info.depth, info.mipLevels, info.faces, info.arraySize,
                static_cast<unsigned long long>(texture.dataBytes()),
                static_cast<unsigned long long>(texture.fileBytes()));
  std::string faceNames;
  for (const uint8_t face : details.faces.faces) faceNames += (faceNames.empty() ? "" : ", ") + JsonString(FaceName(face));
  char raw[640];
  std::snprintf(raw, sizeof raw,
                "{\"flags\": %u, \"height\": %u, \"width\": %u, \"pitchOrLinearSize\": %u, \"depth\": %u, "
                "\"mipMapCount\": %u, \"pixelFormat\": {\"flags\": %u, \"fourCC\": %s, \"bitCount\": %u, "
                "\"masks\": [%u, %u, %u, %u]}, \"caps\": %u, \"caps2\": %u}",
                header.flags, header.height, header.width, details.raw.pitchOrLinearSize, header.depth,
                header.mipMapCount, pixels.flags, JsonString(FourCcText(pixels.fourCc)).c_str(), pixels.bitCount,
                pixels.redMask, pixels.greenMask, pixels.blueMask, pixels.alphaMask, header.caps, header.caps2);
  std::string dx10 = "null";
  if (container.hasDx10) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "{\"dxgiFormat\": %u, \"resourceDimension\": %u, \"miscFlag\": %u, \"arraySize\": %u, "
                  "\"miscFlags2\": %u}",
                  container.dx10.dxgiFormat, container.dx10.resourceDimension, container.dx10.miscFlag,
                  container.dx10.arraySize, container.dx10.miscFlags2);
    dx10 = text;
  }
  std::string levels;
  for (const LevelPlace& level : details.levels) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "{\"mip\": %u, \"width\": %u, \"height\": %u, \"depth\": %u, \"offset\": %llu, \"bytes\": %llu, "
                  "\"held\": %s}",
                  level.mip, level.width, level.height, level.depth, static_cast<unsigned long long>(level.offset),
                  static_cast<unsigned long long>(level.bytes), level.held ? "true" : "false");
    levels += (levels.empty() ? "" : ", ") + std::string(text);
  }
  std::string warnings;
  for (const std::string& warning : details.warnings) warnings += (warnings.empty() ? "" : ", ") + JsonString(warning);
  return "{\"file\": " + JsonString(file) + ", \"ok\": true, \"format\": " + JsonString(dds::FormatName(info.format)) +
         ", \"dx10Header\": " + (info.dx10Header ? "true" : "false") + ", \"srgb\": " +
         (dds::IsSrgb(info.format) ? "true" : "false") + ", \"alphaMode\": " +
         JsonString(AlphaModeName(info.alphaMode)) + ", " + numbers + ", \"faceNames\": [" + faceNames +
         "], \"header\": " + raw + ", \"dx10\": " + dx10 + ", \"writer\": " +
         (details.raw.writer.empty() ? "null" : JsonString(details.raw.writer)) + ", \"levels\": [" + levels +
         "], \"warnings\": [" + warnings + "]}";
}

}  // namespace

int RunInfo(const InfoOptions& options) {
  int status = 0;
  if (options.json) std::printf("[\n");
  for (size_t i = 0; i < options.files.size(); ++i) {
    const std::string& file = options.files[i];
    // Declared inside the loop so that each file's mapping is released before the next file is
    // opened.
    Texture texture;
    std::string reason;
    const bool read = texture.Open(file, &reason);
    if (!read) status = 1;
    if (options.json) {
      const std::string record = read ? JsonRecord(file, texture)
                                      : "{\"file\": " + JsonString(file) + ", \"ok\": false, \"error\": " +
                                            JsonString(reason) + "}";
      // JSON allows no comma after the last record: of three files, indexes 0 and 1 get one and
      // index 2 does not. Refused files have a record too, so the index alone decides.
      std::printf("  %s%s\n", record.c_str(), i + 1 < options.files.size() ? "," : "");
    } else if (read) {
      PrintText(file, texture);
    } else {
      std::fprintf(stderr, "brellin: %s: %s\n", file.c_str(), reason.c_str());
    }
  }
  if (options.json) std::printf("]\n");
  return status;
}

}  // namespace brellin::desktop
