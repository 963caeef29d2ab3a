// libFuzzer target for the gdk-pixbuf loader module, which runs unsandboxed in every GTK program: its
// header and increment handling driven through the calls gdk-pixbuf makes (fill_vtable, then begin,
// bytes in pieces, stop), with GdkPixbuf itself linked. The input's last byte picks the pieces' size
// and the size answered to the size callback (the whole, a smaller one, or 0 for the size alone).
// Checked: a refusal is a GdkPixbuf error saying the file was refused; an accepted load tells the
// size once, prepares and updates once, and its picture is the covering level's size; a whole file
// read through `load` is accepted exactly when the incremental load of the whole size is.
//
// Built 64-bit by `bash fuzz/build.sh` (preset fuzz64) and replayed on the corpus by the pixbuf
// preset's tests. By hand:
//   build/fuzz64/pixbuf_load_fuzzer -max_len=65536 build/pixbuf-corpus fuzz/corpus tests/fixtures/dds
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gdk-pixbuf/gdk-pixbuf-io.h>  // with GDK_PIXBUF_ENABLE_BACKEND, defined by the build

extern "C" void fill_vtable(GdkPixbufModule* module);

namespace {

// A broken invariant is a finding: stop here so the fuzzer keeps the input.
void Require(bool condition) {
  if (!condition) std::abort();
}

struct Seen {
  int divisor = 1;  // the size answered: the whole divided by this, or 0 for the size alone
  int sizes = 0, prepared = 0, updated = 0;
  int askedWidth = 0, askedHeight = 0;
  int width = 0, height = 0;  // of the prepared picture
};

void OnSize(gint* width, gint* height, gpointer data) {
  auto* seen = static_cast<Seen*>(data);
  Require(*width > 0 && *height > 0 && *width <= 16384 && *height <= 16384);
  ++seen->sizes;
  *width = seen->divisor == 0 ? 0 : (*width + seen->divisor - 1) / seen->divisor;
  *height = seen->divisor == 0 ? 0 : (*height + seen->divisor - 1) / seen->divisor;
  seen->askedWidth = *width;
  seen->askedHeight = *height;
}

void OnPrepared(GdkPixbuf* pixbuf, GdkPixbufAnimation* animation, gpointer data) {
  auto* seen = static_cast<Seen*>(data);
  Require(pixbuf != nullptr && animation == nullptr);
  ++seen->prepared;
  seen->width = gdk_pixbuf_get_width(pixbuf);
  seen->height = gdk_pixbuf_get_height(pixbuf);
  // Every byte of the picture is read, so the sanitizers see any the decode left out.
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  const int rowBytes = seen->width * gdk_pixbuf_get_n_channels(pixbuf);
  unsigned sum = 0;
  for (int y = 0; y < seen->height; ++y) {
    for (int x = 0; x < rowBytes; ++x) sum += pixels[static_cast<size_t>(y) * gdk_pixbuf_get_rowstride(pixbuf) + x];
  }
  Require(sum != 0xFFFFFFFFu || rowBytes >= 0);
}

void OnUpdated(GdkPixbuf* pixbuf, int x, int y, int width, int height, gpointer data) {
  auto* seen = static_cast<Seen*>(data);
  Require(seen->prepared == 1 && x == 0 && y == 0);
  Require(width == gdk_pixbuf_get_width(pixbuf) && height == gdk_pixbuf_get_height(pixbuf));
  ++seen->updated;
}

bool IsRefusal(const GError* error) {
  return error != nullptr && error->domain == GDK_PIXBUF_ERROR && std::strncmp(error->message, "DDS file", 8) == 0;
}

// One incremental load; true when it was accepted.
bool LoadInPieces(const GdkPixbufModule& module, const uint8_t* data, size_t size, size_t piece, int divisor) {
  Seen seen;
  seen.divisor = divisor;
  GError* error = nullptr;
  gpointer context = module.begin_load(OnSize, OnPrepared, OnUpdated, &seen, &error);
  Require(context != nullptr && error == nullptr);
  bool going = true;
  for (size_t at = 0; going && at < size; at += piece) {
    going = module.load_increment(context, data + at, static_cast<guint>(size - at < piece ? size - at : piece), &error);
    Require(going == (error == nullptr));
    Require(going || IsRefusal(error));
  }
  g_clear_error(&error);
  const bool done = module.stop_load(context, &error);
  Require(done == (error == nullptr));
  Require(done || IsRefusal(error));
  g_clear_error(&error);
  Require(seen.sizes <= 1);
  if (!done || divisor == 0) {
    Require(seen.prepared == 0 || done);
    return done;
  }
  // Accepted: the size told once, the picture prepared and updated once, covering the size asked.
  Require(seen.sizes == 1 && seen.prepared == 1 && seen.updated == 1);
  Require(seen.width >= seen.askedWidth && seen.height >= seen.askedHeight);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static GdkPixbufModule module = [] {
    GdkPixbufModule filled{};
    fill_vtable(&filled);
    return filled;
  }();
  if (size == 0) return 0;
  static const size_t kPieces[] = {1, 3, 7, 64, 148, 4096, 65536, SIZE_MAX};
  static const int kDivisors[] = {1, 1, 2, 3, 0};
  const uint8_t pick = data[size - 1];
  const bool whole = LoadInPieces(module, data, size, kPieces[pick % 8], 1);
  if (pick / 8 % 5 != 0) LoadInPieces(module, data, size, kPieces[(pick / 8) % 8], kDivisors[pick / 64 % 5]);

  // The same bytes as a whole file: accepted exactly when the incremental load was.
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (file == nullptr) return 0;
  GError* error = nullptr;
  GdkPixbuf* pixbuf = module.load(file, &error);
  std::fclose(file);
  Require((pixbuf != nullptr) == whole && (pixbuf != nullptr) == (error == nullptr));
  Require(pixbuf != nullptr || IsRefusal(error));
  if (pixbuf != nullptr) g_object_unref(pixbuf);
  g_clear_error(&error);
  return 0;
}
