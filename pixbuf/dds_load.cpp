#include "pixbuf/dds_load.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "dds/dds_header.h"
#include "dds/limits.h"
#include "pixbuf/large_memory.h"
#include "pixbuf/load_errors.h"
#include "thumbnail/decode_picture.h"
#include "thumbnail/thumbnail_size.h"

namespace brellin::pixbuf {

namespace {

constexpr uint64_t kUnknownSize = UINT64_MAX;

// Bytes held for a header whose format only the file's whole size may settle (a palette header
// of another bit count is P8 when the file holds exactly a byte a pixel): at most the largest
// first image the codec decodes.
constexpr uint64_t kFormatOpenBytes = dds::kMaxContainerBytes + 1024 + (uint64_t{dds::kMaxImageSide} * dds::kMaxImageSide);

// The memory set aside at once for a level's bytes when the file's size is not known: a header's
// promise is not trusted further before the bytes come.
constexpr uint64_t kReserveAtMost = uint64_t{4} << 20;

// GdkPixbuf's row: 3 or 4 bytes a pixel, padded to 4 bytes.
uint64_t RowstrideOf(uint32_t width, bool alpha) { return (uint64_t{width} * (alpha ? 4 : 3) + 3) & ~uint64_t{3}; }

void FreePixels(guchar* pixels, gpointer) { std::free(pixels); }

}  // namespace

uint32_t CoveringLevel(const dds::TextureInfo& info, int width, int height) {
  // The thumbnail's choice on each side alone: the smallest level at least as wide, and the
  // smallest at least as tall; the larger of the two covers both.
  const uint32_t byWidth = thumbnail::ThumbnailSourceLevel(info.width, info.width, info.mipLevels, width);
  const uint32_t byHeight = thumbnail::ThumbnailSourceLevel(info.height, info.height, info.mipLevels, height);
  return std::min(byWidth, byHeight);
}

DdsLoad::DdsLoad(const LoadCallbacks& callbacks, uint64_t fileSize) : callbacks_(callbacks), fileSize_(fileSize) {}

DdsLoad::~DdsLoad() {
  if (pixbuf_ != nullptr) g_object_unref(pixbuf_);
  g_clear_error(&refusalError_);
}

size_t DdsLoad::HeldLimit() const {
  switch (stage_) {
    case Stage::kHeaders:
      return dds::kHeadBytes;
    case Stage::kFormatOpen:
      return kFormatOpenBytes;
    case Stage::kLevel:
      return levelEnd_ - (skipTo_ - skipFrom_);
    default:
      return held_.size();
  }
}

size_t DdsLoad::Wanted() const { return HeldLimit() - held_.size(); }

bool DdsLoad::Feed(const uint8_t* bytes, size_t size, GError** error) {
  if (stage_ == Stage::kRefused) return Refuse(nullptr, error);
  while (size > 0) {
    if (fed_ >= skipFrom_ && fed_ < skipTo_) {  // a level before the chosen one: passed over
      const size_t passed = static_cast<size_t>(std::min<uint64_t>(size, skipTo_ - fed_));
      bytes += passed;
      size -= passed;
      fed_ += passed;
      continue;
    }
    size_t take = std::min(size, Wanted());
    if (take == 0) break;
    if (fed_ < skipFrom_) take = static_cast<size_t>(std::min<uint64_t>(take, skipFrom_ - fed_));
    std::memcpy(Extend(take), bytes, take);
    bytes += take;
    size -= take;
    fed_ += take;
    if (!Advance(error)) return false;
  }
  fed_ += size;  // past what the load holds: counted, not kept
  return true;
}

uint8_t* DdsLoad::Extend(size_t size) {
  const size_t start = held_.size();
  // Grown by doubling, but never past the bytes the load will hold.
  if (start + size > held_.capacity()) {
    held_.reserve(std::max(start + size, std::min(2 * held_.capacity(), HeldLimit())));
  }
  held_.resize(start + size);
  return held_.data() + start;
}

bool DdsLoad::Extended(size_t asked, size_t used, GError** error) {
  held_.resize(held_.size() - asked + used);
  fed_ += used;
  return Advance(error);
}

bool DdsLoad::Advance(GError** error) {
  if (stage_ == Stage::kHeaders && !TryHeaders(fileSize_, fileSize_ != kUnknownSize, error)) return false;
  if (stage_ == Stage::kLevel && held_.size() >= HeldLimit()) return DecodeLevel(error);
  return true;
}

bool DdsLoad::Finish(GError** error) {
  switch (stage_) {
    case Stage::kRefused:
      return Refuse(nullptr, error);
    case Stage::kDecoded:
    case Stage::kSizeOnly:
      return true;
    default:
      break;
  }
  // Read again with the file's size now known: a file shorter than its headers said may be read
  // more narrowly, or is refused for the bytes it lacks.
  if (held_.empty()) return Refuse(dds::Fail(dds::Outcome::kHeaderTooShort, dds::kMagicBytes + dds::kHeaderBytes, 0), error);
  if (!TryHeaders(ReadingTotal(), true, error)) return false;
  if (stage_ != Stage::kLevel) return true;  // only the size was asked
  if (held_.size() < HeldLimit()) return Refuse(dds::Fail(dds::Outcome::kDataTooShort, levelEnd_, ReadingTotal()), error);
  return DecodeLevel(error);
}

size_t DdsLoad::HeadSize() const { return skipTo_ > skipFrom_ ? skipFrom_ : held_.size(); }

uint64_t DdsLoad::ReadingTotal() const { return fileSize_ != kUnknownSize ? fileSize_ : fed_; }

bool DdsLoad::TryHeaders(uint64_t total, bool settled, GError** error) {
  const dds::Status status = dds::ReadInfo(held_.data(), HeadSize(), total, &info_);
  if (!status.ok()) {
    if (settled) return Refuse(status, error);
    if (status.code == dds::Outcome::kHeaderTooShort) return true;  // more bytes to come
    if (status.code == dds::Outcome::kUnsupportedFormat || status.code == dds::Outcome::kInconsistentMasks) {
      stage_ = Stage::kFormatOpen;
      return true;
    }
    return Refuse(status, error);
  }
  if (!sizeAsked_) {
    // The codec's limits keep both sides far inside an int.
    sizeAsked_ = true;
    askedWidth_ = static_cast<int>(info_.width);
    askedHeight_ = static_cast<int>(info_.height);
    if (callbacks_.size != nullptr) callbacks_.size(&askedWidth_, &askedHeight_, callbacks_.userData);
  }
  if (askedWidth_ <= 0 || askedHeight_ <= 0) {
    stage_ = Stage::kSizeOnly;
    held_.clear();
    return true;
  }
  level_ = dds::Subresource{CoveringLevel(info_, askedWidth_, askedHeight_), 0, 0};
  dds::SubresourceRange range{};
  const dds::Status located = dds::LocateSubresource(held_.data(), HeadSize(), total, level_, &range);
  if (!located.ok()) return Refuse(located, error);
  // gdk-pixbuf indexes its rows with an int: its whole picture must fit one.
  if (RowstrideOf(range.width, thumbnail::HasAlpha(info_)) * range.height > INT_MAX) {
    return RefuseForMemory(range.width, range.height, error);
  }
  const uint64_t end = dds::RangeEnd(range.offset, range.bytes);
  if (end > SIZE_MAX) return Refuse(dds::Fail(dds::Outcome::kOverLimits, SIZE_MAX, end), error);
  levelEnd_ = static_cast<size_t>(end);
  if (!skipDecided_) {
    skipDecided_ = true;
    // The levels before the chosen one are not held: only the headers, any palette and the level.
    // Not when a file shorter than the first level would be read another way (a narrower reading
    // its size proves), as the bytes passed over would then be the ones it needs.
    dds::TextureInfo shorter{};
    const uint64_t prefixEnd = std::max<uint64_t>(held_.size(), info_.pixelsOffset);
    const bool settledReading =
        fileSize_ != kUnknownSize || !dds::ReadInfo(held_.data(), HeadSize(), info_.firstEnd - 1, &shorter).ok();
    if (prefixEnd < range.offset && settledReading) {
      skipFrom_ = static_cast<size_t>(prefixEnd);
      skipTo_ = static_cast<size_t>(range.offset);
    }
  }
  levelWidth_ = range.width;
  levelHeight_ = range.height;
  stage_ = Stage::kLevel;
  // A file of known size holds the level's bytes (the headers were read against its size).
  const size_t limit = HeldLimit();
  held_.reserve(fileSize_ != kUnknownSize ? limit : static_cast<size_t>(std::min<uint64_t>(limit, kReserveAtMost)));
  return true;
}

bool DdsLoad::DecodeLevel(GError** error) {
  const bool alpha = thumbnail::HasAlpha(info_);
  // gdk-pixbuf's own layout in memory of the module's (see large_memory.h); the size was checked
  // to fit an int when the level was chosen.
  const int rowstride = static_cast<int>(RowstrideOf(levelWidth_, alpha));
  void* pixels = AllocateLarge(static_cast<size_t>(rowstride) * levelHeight_);
  if (pixels == nullptr) return RefuseForMemory(levelWidth_, levelHeight_, error);
  GdkPixbuf* pixbuf =
      gdk_pixbuf_new_from_data(static_cast<guchar*>(pixels), GDK_COLORSPACE_RGB, alpha, 8, static_cast<int>(levelWidth_),
                               static_cast<int>(levelHeight_), rowstride, FreePixels, nullptr);
  if (pixbuf == nullptr) {
    std::free(pixels);
    return RefuseForMemory(levelWidth_, levelHeight_, error);
  }
  const dds::PixelSink sink{static_cast<uint8_t*>(pixels), rowstride, levelWidth_, levelHeight_,
                            alpha ? dds::PixelLayout::kRgba : dds::PixelLayout::kRgb};
  const dds::Status status =
      skipTo_ > skipFrom_
          ? thumbnail::DecodePictureFromRowsInto(held_.data(), skipFrom_, ReadingTotal(), level_,
                                                 held_.data() + skipFrom_, held_.size() - skipFrom_, sink)
          : thumbnail::DecodePictureInto(held_.data(), held_.size(), ReadingTotal(), level_, sink);
  if (!status.ok()) {
    g_object_unref(pixbuf);
    return Refuse(status, error);
  }
  pixbuf_ = pixbuf;
  stage_ = Stage::kDecoded;
  held_.clear();
  // Told once the pixels are all there, so no caller ever shows bytes the decode has not written.
  if (callbacks_.prepared != nullptr) callbacks_.prepared(pixbuf_, nullptr, callbacks_.userData);
  if (callbacks_.updated != nullptr) {
    callbacks_.updated(pixbuf_, 0, 0, static_cast<int>(levelWidth_), static_cast<int>(levelHeight_), callbacks_.userData);
  }
  return true;
}

bool DdsLoad::Refuse(const dds::Status& status, GError** error) {
  GError* made = nullptr;
  SetCodecError(&made, status);
  return Refuse(made, error);
}

bool DdsLoad::RefuseForMemory(uint32_t width, uint32_t height, GError** error) {
  GError* made = nullptr;
  SetMemoryError(&made, width, height);
  return Refuse(made, error);
}

bool DdsLoad::Refuse(GError* made, GError** error) {
  if (made != nullptr) {
    g_clear_error(&refusalError_);
    refusalError_ = made;
    stage_ = Stage::kRefused;
    held_.clear();
  }
  if (error != nullptr && *error == nullptr) *error = g_error_copy(refusalError_);
  return false;
}

}  // namespace brellin::pixbuf
