/*
 * Prints what the plug-in says about itself: the record filled by Init, the first entry of its
 * format table and the metadata identifiers for that format. The format id read from the table is
 * the key for the metadata query, so the table has to be fetched first.
 */
#include <cstdio>

#include "host/commands.h"

namespace host {

namespace {

// The first three groups are printed from their last byte to their first: bytes 78 56 34 12 come
// out as 12345678. The remaining eight bytes keep their order.
void PrintIdentifier(const uint8_t* bytes) {
  // GUID layout: one little-endian 32-bit group, two 16-bit groups, eight bytes.
  std::printf("{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}\n", bytes[3], bytes[2], bytes[1],
              bytes[0], bytes[5], bytes[4], bytes[7], bytes[6], bytes[8], bytes[9], bytes[10], bytes[11], bytes[12],
              bytes[13], bytes[14], bytes[15]);
}

}  // namespace

int RunAboutPlugin(const PluginApi& api, int, char**) {
  brellin::InitRecord record{};
  const int32_t status = api.Init(&record);
  std::printf("init:          %s\n", DescribeStatus(api, status).c_str());
  std::printf("maker tag:     %s\n", record.makerTag);
  std::printf("description:   %s\n", record.description);

  brellin::PluginInfo* info = nullptr;
  api.GetPlugInInfo(&info);
  std::printf("plug-in name:  %s\n", info->pluginName);
  std::printf("formats:       %d\n", info->formatCount);
  const brellin::FormatEntry& format = info->formats[0];
  std::printf("format name:   %s\n", format.formatName);
  std::printf("format id:     0x%08X\n", format.formatId);
  std::printf("extension:     %s\n", format.extensionText);
  std::printf("MIME type:     \"%s\"\n", format.mimeType);

  int32_t count = 0;
  const void* identifiers = nullptr;
  // Both outputs start at zero and null, so a call that writes nothing prints a count of 0 and no
  // identifier. Of several identifiers, just the first is printed.
  api.GetSupportedMetadata(format.formatId, &count, &identifiers);
  std::printf("metadata ids:  %d\n", count);
  if (count > 0) {
    std::printf("metadata id:   ");
    PrintIdentifier(static_cast<const uint8_t*>(identifiers));
  }
  return 0;
}

}  // namespace host
