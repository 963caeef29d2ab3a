// One DDS file loaded into a GdkPixbuf, from bytes handed over a piece at a time (GdkPixbufLoader)
// or read from a file: the headers read as soon as they are in, the size asked of the caller, the
// smallest mip level that covers the size it answers chosen, and the first image (item 0, face +X,
// slice 0) of that level decoded into the pixbuf on the band runner once its bytes are held. Only
// the headers, any palette and the chosen level's bytes are kept.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf-io.h>  // with GDK_PIXBUF_ENABLE_BACKEND, defined for every file of the module

#include <cstddef>
#include <cstdint>

#include "dds/codec.h"
#include "pixbuf/held_bytes.h"

namespace brellin::pixbuf {

// What the caller of an incremental load is told; each may be null.
struct LoadCallbacks {
  GdkPixbufModuleSizeFunc size = nullptr;
  GdkPixbufModulePreparedFunc prepared = nullptr;
  GdkPixbufModuleUpdatedFunc updated = nullptr;
  gpointer userData = nullptr;
};

class DdsLoad {
 public:
  // fileSize: the whole file's size when it is known (a file read whole), else UINT64_MAX, and the
  // file's size is the count of bytes handed over when the load ends.
  DdsLoad(const LoadCallbacks& callbacks, uint64_t fileSize);
  DdsLoad(const DdsLoad&) = delete;
  DdsLoad& operator=(const DdsLoad&) = delete;
  ~DdsLoad();

  // The next bytes of the file. False, with the error set, once the file is refused.
  bool Feed(const uint8_t* bytes, size_t size, GError** error);
  // How many more bytes the load holds on to now (the rest of the headers, then the rest of the
  // chosen level), for a reader that asks no more than that; 0 once it needs none.
  size_t Wanted() const;
  // The same for a reader that reads into the load's own memory: Extend(size) gives room for size
  // more bytes, Extended(size, used) says how many of them the reader wrote.
  uint8_t* Extend(size_t size);
  bool Extended(size_t asked, size_t used, GError** error);
  // The file has ended: the picture is decoded if it was not yet, from what the file held.
  // False, with the error set, when the file is refused or ends before the level's bytes.
  bool Finish(GError** error);

  // The decoded picture (a reference of the load's), null before it is decoded or when only the
  // size was asked.
  GdkPixbuf* pixbuf() const { return pixbuf_; }

 private:
  enum class Stage {
    kHeaders,     // waiting for the headers
    kFormatOpen,  // the headers name a format only the file's whole size may settle
    kLevel,       // collecting the chosen level's bytes
    kDecoded,
    kSizeOnly,    // the caller asked for the size alone
    kRefused,
  };

  // The step the bytes held now allow.
  bool Advance(GError** error);
  // The headers read with the file's size as far as it is known (settled: no more bytes will change
  // the reading), the size asked of the caller once, and the covering level chosen.
  bool TryHeaders(uint64_t total, bool settled, GError** error);
  bool DecodeLevel(GError** error);
  // Each sets the error (a copy of the first refusal, when made is null) and returns false.
  bool Refuse(const dds::Status& status, GError** error);
  bool RefuseForMemory(uint32_t width, uint32_t height, GError** error);
  bool Refuse(GError* made, GError** error);
  size_t HeldLimit() const;
  // The bytes held from the file's start: all of them, or those before the levels passed over.
  size_t HeadSize() const;
  // The file's size: known from the start, or the bytes handed over so far.
  uint64_t ReadingTotal() const;

  LoadCallbacks callbacks_;
  uint64_t fileSize_;
  Stage stage_ = Stage::kHeaders;
  // The file's first bytes, up to HeldLimit(); nothing is read in them before it is written.
  HeldBytes held_;
  uint64_t fed_ = 0;  // bytes handed over, held or not
  dds::TextureInfo info_{};
  bool sizeAsked_ = false;
  int askedWidth_ = 0;
  int askedHeight_ = 0;
  dds::Subresource level_{};
  size_t levelEnd_ = 0;  // one past the chosen level's last byte
  // The file's bytes [skipFrom_, skipTo_) are not held: the levels before the chosen one.
  bool skipDecided_ = false;
  size_t skipFrom_ = 0;
  size_t skipTo_ = 0;
  uint32_t levelWidth_ = 0;
  uint32_t levelHeight_ = 0;
  GError* refusalError_ = nullptr;  // kept for every later call after a refusal
  GdkPixbuf* pixbuf_ = nullptr;
};

// The first subresource of the level that covers width × height: the smallest at least as wide
// and at least as tall, level 0 when none of the smaller ones is.
uint32_t CoveringLevel(const dds::TextureInfo& info, int width, int height);

}  // namespace brellin::pixbuf
