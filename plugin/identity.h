// Who the plug-in is and what it reads: the init record, the plug-in info record with its one
// format entry, the format identifier and the metadata identifier.
#pragma once

#include <cstdint>

#include "abi/host_records.h"

namespace brellin {

// "DDS0" in memory order.
constexpr uint32_t kDdsFormatId = 0x30534444;

// 0 at load; set by IDP_Init and never cleared. Readers read it each time.
uint32_t CurrentFormatId();
void SetFormatId(uint32_t formatId);

void FillInitRecord(InitRecord* record);
PluginInfo* RefillPluginInfo();
// The metadata identifier (16 bytes, a GUID) of the current format id; null for any other.
const void* MetadataIdentifierFor(uint32_t formatId);

}  // namespace brellin
