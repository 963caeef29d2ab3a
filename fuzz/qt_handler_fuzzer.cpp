// libFuzzer target for the Qt handler's header path: the input as a buffer device, asked what
// Qt asks before decoding (canRead, the image count, the size, the pixel format), then one read
// of an image and a scaled size the input's last bytes pick. The answers must agree with the
// codec's information, a read must hand back the size it promised, a refusal must give a reason.
//
// Built 64-bit against Qt 6 by `bash fuzz/build.sh` (preset fuzz64) when Qt 6 is installed, and
// replayed on the corpus in the qt5 and qt6 builds. By hand:
//   build/fuzz64/qt_handler_fuzzer -max_len=65536 build/qt-corpus fuzz/corpus
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QBuffer>
#include <QByteArray>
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

  brellin::dds::ImageInfo info{};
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
  return 0;
}
