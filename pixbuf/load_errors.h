// The codec's refusals as GdkPixbuf's errors: one GError of GDK_PIXBUF_ERROR whose code is the
// kind of refusal a GTK program tells apart (not a picture it can read, a corrupt file, too much
// memory) and whose message is the codec's own reason.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>

#include "dds/status.h"

namespace brellin::pixbuf {

// "DDS file refused: data too short: 65,664 bytes needed, 65,000 present". error may be null.
void SetCodecError(GError** error, const dds::Status& status);

// A picture GdkPixbuf cannot hold or this process cannot have.
void SetMemoryError(GError** error, uint32_t width, uint32_t height);

}  // namespace brellin::pixbuf
