// Why the codec refused an image, for whoever debugs the plug-in: the host's interface has no
// room for the reason, so it goes to the debugger (OutputDebugString) on Windows and, where
// BRELLIN_DEBUG_LOG is set in the environment, to stderr on any system.
#pragma once

#include "dds/status.h"

namespace brellin {

// source names what was opened: a path, or null for the host's buffer.
void LogRefusal(const char* source, const dds::Status& refusal);

}  // namespace brellin
