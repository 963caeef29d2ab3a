// Qt's reader of one DDS file: the file's images (array items, cube faces, volume slices; see
// ImageCount) each read into a straight RGBA8888 image, or RGBX8888 where the file's alpha means
// nothing, at its own size or a scaled size made from the smallest mip level that covers it.
// A buffer device's bytes are decoded in place; any other device is read in ranges, the headers
// when the reader asks first and one subresource a read (DeviceSource).
// Qt's QImageReader keeps its own "Unable to read image data" as its error string whatever a
// handler says, so the codec's reason for a refusal goes to the log category "brellin.dds".
#pragma once

#include <string>

#include <QByteArray>
#include <QImageIOHandler>
#include <QSize>

#include "dds/codec.h"
#include "qt/device_source.h"
#include "thumbnail/picture.h"
#include "thumbnail/streamed_level.h"

namespace brellin::qt {

class DdsHandler : public QImageIOHandler {
 public:
  // The device's next four bytes are "DDS ", without moving it.
  static bool HasMagic(QIODevice* device);

  bool canRead() const override;
  bool read(QImage* image) override;

  bool supportsOption(ImageOption option) const override;
  QVariant option(ImageOption option) const override;
  void setOption(ImageOption option, const QVariant& value) override;

  int imageCount() const override;
  bool jumpToImage(int imageNumber) override;
  bool jumpToNextImage() override;
  int currentImageNumber() const override;

  // The codec's reason for the last refusal, empty when none.
  const std::string& reason() const { return reason_; }

 private:
  enum class Head { kUnread, kAccepted, kRefused };

  // Takes the device and reads the headers, once; false with reason_ when refused.
  bool Accepted() const;
  bool Refuse(const dds::Status& status, const char* context = nullptr) const;
  // The subresource's picture, from the buffer or from its range of the device.
  dds::Status DecodeSubresource(const dds::Subresource& which, uint64_t allocationLimit, thumbnail::Picture* picture);
  const dds::TextureInfo& info() const { return file_.info; }

  mutable Head head_ = Head::kUnread;
  mutable QByteArray buffered_;        // a buffer device's bytes, shared with it
  mutable qint64 bufferedFrom_ = -1;   // where the file starts in them; -1 when the device is read in ranges
  mutable DeviceSource source_;
  mutable thumbnail::StreamedHead file_{};  // the information and the file's size; the head read in ranges
  mutable std::string reason_;
  int current_ = 0;
  QSize scaledSize_;
};

}  // namespace brellin::qt
