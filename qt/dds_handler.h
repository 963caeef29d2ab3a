// Qt's reader of one DDS file: the file's images (array items, cube faces, volume slices; see
// ImageCount) each read into a straight RGBA8888 image, or RGBX8888 where the file's alpha means
// nothing, at its own size or a scaled size made from the smallest mip level that covers it.
// Qt's QImageReader keeps its own "Unable to read image data" as its error string whatever a
// handler says, so the codec's reason for a refusal goes to the log category "brellin.dds".
#pragma once

#include <string>

#include <QImageIOHandler>
#include <QSize>

#include "dds/codec.h"
#include "qt/file_bytes.h"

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

  // Takes the device's bytes and reads the headers, once; false with reason_ when refused.
  bool Accepted() const;
  bool Refuse(const dds::Status& status, const char* context = nullptr) const;

  mutable Head head_ = Head::kUnread;
  mutable FileBytes bytes_;
  mutable dds::ImageInfo info_{};
  mutable std::string reason_;
  int current_ = 0;
  QSize scaledSize_;
};

}  // namespace brellin::qt
