/*
 * Fills the records by which the plug-in describes itself to the host, and holds the current
 * format id. The info record and its format entry are static, so the pointer RefillPluginInfo
 * returns stays good while the module is loaded, and each call rewrites the same memory.
 * SetFormatId has to come first: the format entry and the metadata lookup both use the id stored
 * last, which is 0 until then.
 */
#include "plugin/identity.h"

#include <cstring>

namespace brellin {

namespace {

constexpr int32_t kIconGroupId = 101;

uint32_t formatIdValue = 0;

// The format entry lies directly behind the plug-in info record: the host walks there.
struct IdentityRecords {
  PluginInfo info;
  FormatEntry format;
};
static_assert(offsetof(IdentityRecords, format) == 60, "the format entry follows the plug-in info record");
IdentityRecords records;

const char kExtensionText[8] = {'D', 'D', 'S', 0, 0, 0, 0, 0};
const char kMimeType[] = "image/dds ";

// {A2F9DAEB-5329-462B-9130-47444D0C664F} in GUID memory layout.
const uint8_t MetadataId[16] = {0xeb, 0xda, 0xf9, 0xa2, 0x29, 0x53, 0x2b, 0x46,
                                0x91, 0x30, 0x47, 0x44, 0x4d, 0x0c, 0x66, 0x4f};

}  // namespace

uint32_t CurrentFormatId() { return formatIdValue; }

void SetFormatId(uint32_t formatId) { formatIdValue = formatId; }

void FillInitRecord(InitRecord* record) {
  record->first = 1;
  std::strcpy(record->description, "Brellin for acdsee");
  std::strcpy(record->makerTag, "Vell");
}

PluginInfo* RefillPluginInfo() {
  PluginInfo& info = records.info;
  info.value100 = 100;
  std::strcpy(info.pluginName, "Brellin");
  info.iconGroupId = kIconGroupId;
  info.formatCount = 1;
  info.formats = &records.format;

  FormatEntry& format = records.format;
  format.value16 = 16;
  // This is a copy: an id set later reaches the entry only at the next refill.
  format.formatId = formatIdValue;
  std::strcpy(format.formatName, "DDS");
  std::strcpy(format.extension, "DDS");
  format.extensionText = kExtensionText;
  std::strcpy(format.extensionCopy, "DDS");
  format.flags = 0x10101010;
  format.iconGroupId = kIconGroupId;
  format.mimeType = kMimeType;
  return &info;
}

const void* MetadataIdentifierFor(uint32_t formatId) { return formatId == formatIdValue ? MetadataId : nullptr; }

}  // namespace brellin
