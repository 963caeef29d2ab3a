// libFuzzer target for the Qt handler's header path: the input as a buffer device, asked what
// Qt asks before decoding (canRead, the image count, the size, the pixel format), then one read
// of an image and a scaled size the input's last bytes pick. The answers must agree with the
// codec's information, a read must hand back the size it promised, a refusal must give a reason.
// Then the same read from a device the handler reads in ranges, of random access or sequential as
// the input picks: the same image, or (sequential, its size unknown) at most a refusal more.
//
// Built 64-bit against Qt 6 by `bash fuzz/build.sh` (preset fuzz64) when Qt 6 is installed, and
// replayed on the corpus in the qt5 and qt6 builds. By hand:
//   build/fuzz64/qt_handler_fuzzer -max_len=65536 build/qt-corpus fuzz/corpus
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QLoggingCategory>
#include <QSize>
#include <QVariant>

#include "dds/codec.h"
#include "qt/dds_handler.h"

namespace {

// A broken invariant is a finding: stop here so the fuzzer keeps the input.
void Require(bool condition) {
  if (!condition) std::abort();
}

// The input as a device that is not a buffer: random access, or sequential (read forward only,
// its size untold) as a pipe. Unbuffered, so that every read reaches it.
class BytesDevice : public QIODevice {
 public:
  BytesDevice(const uint8_t* data, size_t size, bool sequential) : data_(data), size_(size), sequential_(sequential) {
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
  }
  bool isSequential() const override { return sequential_; }
  qint64 size() const override { return sequential_ ? 0 : static_cast<qint64>(size_); }

 protected:
  qint64 readData(char* into, qint64 most) override {
    const size_t at = sequential_ ? handedOut_ : static_cast<size_t>(pos());
    const size_t count = at >= size_ ? 0 : std::min(size_ - at, static_cast<size_t>(most));
    if (count > 0) std::memcpy(into, data_ + at, count);
    handedOut_ = at + count;
    return static_cast<qint64>(count);
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  const uint8_t* data_;
  size_t size_;
  bool sequential_;
  size_t handedOut_ = 0;
};

// One read as above: the image picked (the first when there is no such image) at the scaled size
// picked; null when refused, with a reason.
QImage ReadOnce(QIODevice* device, int image, QSize scaled, bool* accepted) {
  brellin::qt::DdsHandler handler;
  handler.setDevice(device);
  *accepted = handler.canRead();
  handler.jumpToImage(image);
  if (scaled.isValid()) handler.setOption(QImageIOHandler::ScaledSize, scaled);
  QImage picture;
  if (!handler.read(&picture)) Require(picture.isNull() && !handler.reason().empty());
  return picture;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    QLoggingCategory::setFilterRules("brellin.dds.warning=false");
    return true;
  }();
  (void)quiet;
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<int>(size));
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  brellin::qt::DdsHandler handler;
  handler.setDevice(&buffer);

  brellin::dds::TextureInfo info{};
  const bool accepted = size >= 4 && std::memcmp(data, "DDS ", 4) == 0 &&
                        brellin::dds::ReadInfo(data, size, size, &info).ok();
  Require(handler.canRead() == accepted);
  Require(buffer.pos() == 0);  // asking moves nothing
  const int count = handler.imageCount();
  const QSize size0 = handler.option(QImageIOHandler::Size).toSize();
  if (!accepted) {
    Require(count == 0 && !size0.isValid() && !handler.reason().empty());
  } else {
    Require(count >= 1 && size0 == QSize(static_cast<int>(info.width), static_cast<int>(info.height)));
  }

  // The last bytes pick the image (possibly past the count) and a scaled size, or none.
  const uint8_t pick = size > 0 ? data[size - 1] : 0;
  const uint8_t shape = size > 1 ? data[size - 2] : 0;
  const int image = pick % 8;
  Require(handler.jumpToImage(image) == (image < count));
  QSize scaled;
  if (pick & 0x80) scaled = QSize(1 + shape % 32, 1 + (shape >> 3) % 32);
  if (scaled.isValid()) handler.setOption(QImageIOHandler::ScaledSize, scaled);
  QImage picture;
  if (handler.read(&picture)) {
    // Every image of a file has level 0's size.
    Require(accepted && picture.size() == (scaled.isValid() ? scaled : size0));
    Require(picture.format() == handler.option(QImageIOHandler::ImageFormat).value<QImage::Format>());
  } else {
    Require(picture.isNull() && !handler.reason().empty());
  }

  const bool sequential = (shape & 1) != 0;
  BytesDevice device(data, size, sequential);
  bool rangedAccepted = false;
  const QImage ranged = ReadOnce(&device, image, scaled, &rangedAccepted);
  if (!sequential) Require(rangedAccepted == accepted && ranged == picture);
  // A sequential device's headers are taken before its end tells whether it holds the first
  // image, so it may be refused later, on the read.
  if (sequential) Require(ranged.isNull() || ranged == picture);
  return 0;
}
