// The two functions gdk-pixbuf looks up in a loader module, fill_info (what the module reads, for
// gdk-pixbuf-query-loaders) and fill_vtable (its calls), and those calls: an incremental load
// (begin, bytes, stop) and a whole file's load. Nothing here decides about pixels: DdsLoad does.
// The module runs inside every GTK program, so no C++ exception leaves it.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>

#include "pixbuf/dds_load.h"
#include "pixbuf/load_errors.h"

namespace {

using brellin::pixbuf::DdsLoad;
using brellin::pixbuf::LoadCallbacks;

void SetNoMemory(GError** error) {
  g_set_error_literal(error, GDK_PIXBUF_ERROR, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY,
                      "DDS file refused: not enough memory");
}

gpointer BeginLoad(GdkPixbufModuleSizeFunc size, GdkPixbufModulePreparedFunc prepared,
                   GdkPixbufModuleUpdatedFunc updated, gpointer userData, GError** error) {
  try {
    return new DdsLoad(LoadCallbacks{size, prepared, updated, userData}, UINT64_MAX);
  } catch (const std::bad_alloc&) {
    SetNoMemory(error);
    return nullptr;
  }
}

gboolean LoadIncrement(gpointer context, const guchar* bytes, guint size, GError** error) {
  try {
    return static_cast<DdsLoad*>(context)->Feed(bytes, size, error);
  } catch (const std::bad_alloc&) {
    SetNoMemory(error);
    return FALSE;
  }
}

gboolean StopLoad(gpointer context, GError** error) {
  auto* load = static_cast<DdsLoad*>(context);
  gboolean done = FALSE;
  try {
    done = load->Finish(error);
  } catch (const std::bad_alloc&) {
    SetNoMemory(error);
  }
  delete load;
  return done;
}

// The file's size from its descriptor, so the headers are read exactly; a pipe's is learnt at its end.
uint64_t FileSizeOf(FILE* file) {
  struct stat about {};
  if (fstat(fileno(file), &about) != 0 || !S_ISREG(about.st_mode) || about.st_size < 0) return UINT64_MAX;
  return static_cast<uint64_t>(about.st_size);
}

// A whole file: only the headers and the bytes through level 0 are read, straight into the
// load's memory.
GdkPixbuf* LoadFile(FILE* file, GError** error) {
  try {
    DdsLoad load(LoadCallbacks{}, FileSizeOf(file));
    // Pieces of at most 16 MiB: a pipe's header promises bytes it may not have.
    constexpr size_t kPieceAtMost = size_t{16} << 20;
    for (size_t wanted = std::min(load.Wanted(), kPieceAtMost); wanted > 0;
         wanted = std::min(load.Wanted(), kPieceAtMost)) {
      uint8_t* into = load.Extend(wanted);
      const size_t read = std::fread(into, 1, wanted, file);
      if (!load.Extended(wanted, read, error)) return nullptr;
      if (read < wanted) break;
    }
    if (std::ferror(file)) {
      const int number = errno;
      g_set_error(error, G_FILE_ERROR, g_file_error_from_errno(number), "DDS file unreadable: %s", g_strerror(number));
      return nullptr;
    }
    if (!load.Finish(error)) return nullptr;
    return GDK_PIXBUF(g_object_ref(load.pixbuf()));
  } catch (const std::bad_alloc&) {
    SetNoMemory(error);
    return nullptr;
  }
}

}  // namespace

extern "C" {

G_MODULE_EXPORT void fill_vtable(GdkPixbufModule* module) {
  module->begin_load = BeginLoad;
  module->load_increment = LoadIncrement;
  module->stop_load = StopLoad;
  module->load = LoadFile;
}

G_MODULE_EXPORT void fill_info(GdkPixbufFormat* info) {
  static GdkPixbufModulePattern signature[] = {
      {const_cast<char*>("DDS "), nullptr, 100},
      {nullptr, nullptr, 0},
  };
  static const gchar* mimeTypes[] = {"image/x-dds", "image/vnd.ms-dds", nullptr};
  static const gchar* extensions[] = {"dds", nullptr};
  info->name = const_cast<gchar*>("dds");
  info->signature = signature;
  info->description = const_cast<gchar*>("DirectDraw Surface (Brellin)");
  info->mime_types = const_cast<gchar**>(mimeTypes);
  info->extensions = const_cast<gchar**>(extensions);
  info->flags = GDK_PIXBUF_FORMAT_THREADSAFE;
  info->license = const_cast<gchar*>("");
}

}  // extern "C"
