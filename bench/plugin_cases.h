// The timed cases run through the plug-in's entry points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bench/baselines.h"
#include "bench/plugin_session.h"
#include "bench/report.h"

namespace bench {

// IDP_OpenImage from a buffer; closing is not timed.
TimedRow TimeOpenFromMemory(const PluginSession& session, const std::string& name, const std::vector<uint8_t>& bytes,
                            double megapixels, const RunSettings& settings);

// IDP_OpenImage by path, then IDP_PageDecode of the whole page: file to RGB, as the peers are
// timed. Freeing the block and closing are not timed.
TimedRow TimeOpenAndDecodeFromPath(const PluginSession& session, const std::string& name, const std::string& path,
                                   double megapixels, const RunSettings& settings);

// IDP_PageDecode of the whole page (crop null) or a rectangle; freeing the block is not timed.
TimedRow TimeDecode(const PluginSession& session, void* handle, const std::string& name,
                    const brellin::HostRect* crop, const RunSettings& settings);

// IDP_PageDecodeStart, every IDP_PageDecodeStep and IDP_PageDecodeStop.
TimedRow TimeScaledDecode(const PluginSession& session, void* handle, const std::string& name,
                          const brellin::HostRect* crop, int32_t targetWidth, int32_t targetHeight,
                          const RunSettings& settings);

}  // namespace bench
