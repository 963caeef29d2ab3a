#include "qt/device_source.h"

#include <algorithm>

#include <QIODevice>

namespace brellin::qt {

namespace {

// How long a sequential device may take to hand out more bytes, as Qt's own waits default to.
constexpr int kWaitMs = 30000;
// The piece a sequential device's bytes before a range are passed over in.
constexpr size_t kSkipPieceBytes = 64 * 1024;

}  // namespace

bool DeviceSource::Take(QIODevice* device) {
  if (device == nullptr || !device->isReadable()) return false;
  device_ = device;
  sequential_ = device->isSequential();
  start_ = sequential_ ? 0 : device->pos();
  // The magic is there, so a device of random access that claims less does not tell its size.
  const int64_t told = device->size() - start_;
  size_ = sequential_ || told < 4 ? thumbnail::kUnknownSize : static_cast<uint64_t>(told);
  consumed_ = 0;
  failure_ = "";
  return start_ >= 0;
}

bool DeviceSource::Fail(const char* why) {
  failure_ = why;
  return false;
}

size_t DeviceSource::ReadHere(char* into, size_t count) {
  size_t got = 0;
  while (got < count) {
    const qint64 read = device_->read(into + got, static_cast<qint64>(count - got));
    if (read < 0) break;
    if (read == 0 && !(sequential_ && device_->waitForReadyRead(kWaitMs))) break;
    got += static_cast<size_t>(read);
  }
  return got;
}

size_t DeviceSource::Consume(uint8_t* into, size_t count) {
  const size_t got = ReadHere(reinterpret_cast<char*>(into), count);
  if (consumed_ < head_.size()) {
    std::copy_n(into, std::min<uint64_t>(got, head_.size() - consumed_), head_.begin() + consumed_);
  }
  consumed_ += got;
  if (got < count) size_ = consumed_;
  return got;
}

bool DeviceSource::Read(uint64_t offset, uint8_t* into, size_t count, size_t* read) {
  *read = 0;
  failure_ = "";
  if (device_ == nullptr) return Fail(" (no device)");
  if (!sequential_) {
    if (offset > uint64_t{INT64_MAX} - static_cast<uint64_t>(start_) ||
        !device_->seek(start_ + static_cast<int64_t>(offset))) {
      return Fail(" (the device cannot be read there)");
    }
    *read = ReadHere(reinterpret_cast<char*>(into), count);
    // The end: of a file cut since it was opened, its size now.
    if (*read < count) {
      size_ = size_ == thumbnail::kUnknownSize ? offset + *read
                                               : std::min<uint64_t>(size_, std::max<int64_t>(device_->size() - start_, 0));
    }
    return true;
  }
  // The head's bytes are kept, the rest let go.
  while (offset < consumed_ && offset < head_.size() && *read < count) into[(*read)++] = head_[offset++];
  if (*read == count) return true;
  if (offset < consumed_) return Fail(" (the device reads forward only)");
  uint8_t skipped[kSkipPieceBytes];
  while (consumed_ < offset) {
    const size_t piece = static_cast<size_t>(std::min<uint64_t>(offset - consumed_, kSkipPieceBytes));
    if (Consume(skipped, piece) < piece) return true;  // its end, before the offset
  }
  *read += Consume(into + *read, count - *read);
  return true;
}

}  // namespace brellin::qt
