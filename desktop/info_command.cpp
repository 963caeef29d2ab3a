#include "desktop/info_command.h"

#include <cstdio>

#include "desktop/json_text.h"
#include "desktop/normal_z.h"
#include "desktop/texture.h"

namespace brellin::desktop {

namespace {

const char* AlphaModeName(dds::AlphaMode mode) {
  switch (mode) {
    case dds::AlphaMode::kNone:
      return "none";
    case dds::AlphaMode::kStraight:
      return "straight";
    case dds::AlphaMode::kPremultiplied:
      return "premultiplied";
    case dds::AlphaMode::kOpaque:
      return "opaque";
    case dds::AlphaMode::kCustom:
      return "custom";
  }
  return "none";
}

std::string FormatLine(const dds::ImageInfo& info) {
  return std::string(dds::FormatName(info.format)) + (info.dx10Header ? ", DX10 header" : "") +
         (IsTwoChannel(info.format) ? ", two channels (a normal map?)" : "");
}

void PrintText(const std::string& file, const Texture& texture) {
  const dds::ImageInfo& info = texture.info();
  std::printf("%s\n", file.c_str());
  std::printf("  format:      %s\n", FormatLine(info).c_str());
  std::printf("  size:        %u x %u", info.width, info.height);
  if (info.depth > 1) std::printf(" x %u", info.depth);
  std::printf("\n  mip levels:  %u\n", info.mipLevels);
  if (info.faces > 1) std::printf("  faces:       %u\n", info.faces);
  if (info.arraySize > 1) std::printf("  array items: %u\n", info.arraySize);
  if (info.depth > 1) std::printf("  depth:       %u slices\n", info.depth);
  std::printf("  alpha:       %s\n", AlphaModeName(info.alphaMode));
  std::printf("  data:        %llu bytes (file %llu bytes)\n", static_cast<unsigned long long>(texture.dataBytes()),
              static_cast<unsigned long long>(texture.fileBytes()));
}

std::string JsonRecord(const std::string& file, const Texture& texture) {
  const dds::ImageInfo& info = texture.info();
  char numbers[512];
  std::snprintf(numbers, sizeof numbers,
                "\"width\": %u, \"height\": %u, \"depth\": %u, \"mipLevels\": %u, \"faces\": %u, "
                "\"arraySize\": %u, \"dataBytes\": %llu, \"fileBytes\": %llu",
                info.width, info.height, info.depth, info.mipLevels, info.faces, info.arraySize,
                static_cast<unsigned long long>(texture.dataBytes()),
                static_cast<unsigned long long>(texture.fileBytes()));
  return "{\"file\": " + JsonString(file) + ", \"ok\": true, \"format\": " + JsonString(dds::FormatName(info.format)) +
         ", \"dx10Header\": " + (info.dx10Header ? "true" : "false") + ", \"srgb\": " +
         (dds::IsSrgb(info.format) ? "true" : "false") + ", \"alphaMode\": " +
         JsonString(AlphaModeName(info.alphaMode)) + ", " + numbers + "}";
}

}  // namespace

int RunInfo(const InfoOptions& options) {
  int status = 0;
  if (options.json) std::printf("[\n");
  for (size_t i = 0; i < options.files.size(); ++i) {
    const std::string& file = options.files[i];
    Texture texture;
    std::string reason;
    const bool read = texture.Open(file, &reason);
    if (!read) status = 1;
    if (options.json) {
      const std::string record = read ? JsonRecord(file, texture)
                                      : "{\"file\": " + JsonString(file) + ", \"ok\": false, \"error\": " +
                                            JsonString(reason) + "}";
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
