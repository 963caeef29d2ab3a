#include "pixbuf/load_errors.h"

#include <iterator>

namespace brellin::pixbuf {

namespace {

using dds::Outcome;

struct ErrorKind {
  Outcome code;
  GdkPixbufError error;
};

// Every code but these is a corrupt file.
constexpr ErrorKind kErrorKinds[] = {
    {Outcome::kBadMagic, GDK_PIXBUF_ERROR_UNKNOWN_TYPE},
    {Outcome::kUnsupportedFormat, GDK_PIXBUF_ERROR_UNKNOWN_TYPE},
    {Outcome::kOverLimits, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY},
};

GdkPixbufError ErrorOf(Outcome code) {
  for (const ErrorKind& kind : kErrorKinds) {
    if (kind.code == code) return kind.error;
  }
  return GDK_PIXBUF_ERROR_CORRUPT_IMAGE;
}

}  // namespace

void SetCodecError(GError** error, const dds::Status& status) {
  char reason[256];
  dds::DescribeStatus(status, reason, sizeof reason);
  g_set_error(error, GDK_PIXBUF_ERROR, ErrorOf(status.code), "DDS file refused: %s", reason);
}

void SetMemoryError(GError** error, uint32_t width, uint32_t height) {
  g_set_error(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
              "DDS file refused: not enough memory for a picture of %u x %u pixels", width, height);
}

}  // namespace brellin::pixbuf
