#include "qt/dds_handler.h"

#include <new>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QIODevice>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QVariant>

#include "qt/read_plan.h"
#include "thumbnail/box_filter.h"
#include "thumbnail/decode_picture.h"
#include "thumbnail/picture.h"

Q_LOGGING_CATEGORY(brellinDdsLog, "brellin.dds")

namespace brellin::qt {

namespace {

using thumbnail::Picture;

std::string Describe(const dds::Status& status) {
  char text[256];
  dds::DescribeStatus(status, text, sizeof text);
  return text;
}

// Qt 6 refuses images above QImageReader::allocationLimit() (MiB, 0 for none); Qt 5 has no limit
// of its own.
uint64_t QtAllocationLimit() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
  const int megabytes = QImageReader::allocationLimit();
  return megabytes > 0 ? uint64_t(megabytes) << 20 : 0;
#else
  return 0;
#endif
}

// The picture's pixels become the image's without a copy; the image frees them.
QImage AdoptPicture(Picture&& picture, QImage::Format format) {
  auto* held = new Picture(std::move(picture));
  QImage image(held->rgba.data(), static_cast<int>(held->width), static_cast<int>(held->height),
               static_cast<int>(held->width) * 4, format, [](void* owned) { delete static_cast<Picture*>(owned); },
               held);
  if (image.isNull()) delete held;
  return image;
}

// The alpha of a file whose alpha means nothing (a palette's fourth bytes, an alpha marked opaque)
// is dropped, as the desktop tool drops it.
void MakeOpaque(Picture* picture) {
  for (size_t alpha = 3; alpha < picture->rgba.size(); alpha += 4) picture->rgba[alpha] = 255;
}

}  // namespace

bool DdsHandler::HasMagic(QIODevice* device) { return device != nullptr && device->peek(4) == "DDS "; }

bool DdsHandler::Refuse(const dds::Status& status, const char* context) const {
  reason_ = Describe(status);
  if (context != nullptr) reason_ += context;
  qCWarning(brellinDdsLog, "%s", reason_.c_str());
  return false;
}

bool DdsHandler::Accepted() const {
  if (head_ == Head::kUnread) {
    head_ = Head::kRefused;
    QIODevice* device = this->device();
    if (!HasMagic(device)) return Refuse(dds::Fail(dds::Outcome::kBadMagic));
    if (auto* buffer = qobject_cast<QBuffer*>(device)) {
      buffered_ = buffer->buffer();
      bufferedFrom_ = buffer->pos();
      if (bufferedFrom_ < 0 || bufferedFrom_ > buffered_.size()) {
        return Refuse(dds::Fail(dds::Outcome::kBadArgument), " (the device cannot be read)");
      }
      file_.fileSize = static_cast<uint64_t>(buffered_.size() - bufferedFrom_);
      const auto* bytes = reinterpret_cast<const uint8_t*>(buffered_.constData()) + bufferedFrom_;
      const dds::Status status = dds::ReadInfo(bytes, file_.fileSize, file_.fileSize, &file_.info);
      if (!status.ok()) return Refuse(status);
    } else {
      if (!source_.Take(device)) return Refuse(dds::Fail(dds::Outcome::kBadArgument), " (the device cannot be read)");
      // Asking what the file holds leaves a file where it was; a sequential device is read on.
      const qint64 at = device->pos();
      const dds::Status status = thumbnail::ReadStreamedHead(&source_, &file_);
      if (!device->isSequential()) device->seek(at);
      if (!status.ok()) return Refuse(status, source_.failure());
    }
    head_ = Head::kAccepted;
  }
  return head_ == Head::kAccepted;
}

dds::Status DdsHandler::DecodeSubresource(const dds::Subresource& which, uint64_t allocationLimit,
                                          thumbnail::Picture* picture) {
  if (bufferedFrom_ >= 0) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(buffered_.constData()) + bufferedFrom_;
    return thumbnail::DecodePicture(bytes, file_.fileSize, file_.fileSize, which, picture);
  }
  // The level's bytes are held as well as its picture: both within the limits.
  std::vector<uint8_t> rows;
  dds::Status status = thumbnail::ReadStreamedRows(&source_, &file_, which, MostBytesHeld(allocationLimit), &rows);
  if (status.ok()) {
    status = thumbnail::DecodePictureFromRows(file_.prefix.data(), file_.prefix.size(), file_.fileSize, which,
                                              rows.data(), rows.size(), picture);
  }
  return status;
}

// Qt asks before a read and may hand the device to another reader after: a sequential device's
// head is not read here, as its bytes would be gone, so its magic answers until a read.
bool DdsHandler::canRead() const {
  QIODevice* device = this->device();
  const bool peekOnly = head_ == Head::kUnread && device != nullptr && device->isSequential();
  if (peekOnly ? !HasMagic(device) : !Accepted()) return false;
  setFormat("dds");
  return true;
}

bool DdsHandler::read(QImage* image) {
  if (!Accepted()) return false;
  const bool scaled = scaledSize_.isValid();
  if (scaled && scaledSize_.isEmpty()) return Refuse(dds::Fail(dds::Outcome::kZeroSize), " (the scaled size asked)");
  const uint64_t limit = QtAllocationLimit();
  ReadPlan plan{};
  dds::Status status = PlanRead(info(), static_cast<uint32_t>(current_), scaled ? scaledSize_.width() : 0,
                                scaled ? scaledSize_.height() : 0, limit, &plan);
  if (!status.ok()) {
    return Refuse(status, status.code == dds::Outcome::kOverLimits && status.needed == limit
                              ? " (QImageReader::allocationLimit)" : nullptr);
  }
  Picture picture;
  try {
    status = DecodeSubresource(plan.which, limit, &picture);
  } catch (const std::bad_alloc&) {
    return Refuse(dds::Fail(dds::Outcome::kOverLimits), " (no memory for the image)");
  }
  if (!status.ok()) return Refuse(status, bufferedFrom_ < 0 ? source_.failure() : nullptr);
  // A device read to its end may have proved a narrower reading of the same images.
  const bool hasAlpha = thumbnail::HasAlpha(info());
  if (!hasAlpha) MakeOpaque(&picture);
  const QImage::Format format = hasAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888;
  const bool shrinks = plan.width <= plan.levelWidth && plan.height <= plan.levelHeight;
  if (shrinks && (plan.width != plan.levelWidth || plan.height != plan.levelHeight)) {
    picture = thumbnail::ShrinkBox(picture, plan.width, plan.height);
  }
  QImage result = AdoptPicture(std::move(picture), format);
  if (!shrinks) {
    // Larger than level 0 on a side: Qt's own smooth scaling, back to straight alpha.
    result = result.scaled(static_cast<int>(plan.width), static_cast<int>(plan.height), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation)
                 .convertToFormat(format);
  }
  if (result.isNull()) return Refuse(dds::Fail(dds::Outcome::kOverLimits), " (no memory for the image)");
  *image = std::move(result);
  reason_.clear();
  return true;
}

bool DdsHandler::supportsOption(ImageOption option) const {
  return option == Size || option == ScaledSize || option == ImageFormat;
}

QVariant DdsHandler::option(ImageOption option) const {
  switch (option) {
    case Size:
      if (!Accepted()) return {};
      return QSize(static_cast<int>(info().width), static_cast<int>(info().height));
    case ScaledSize:
      return scaledSize_;
    case ImageFormat:
      if (!Accepted()) return {};
      return thumbnail::HasAlpha(info()) ? QImage::Format_RGBA8888 : QImage::Format_RGBX8888;
    default:
      return {};
  }
}

void DdsHandler::setOption(ImageOption option, const QVariant& value) {
  if (option == ScaledSize) scaledSize_ = value.toSize();
}

int DdsHandler::imageCount() const { return Accepted() ? static_cast<int>(ImageCount(info())) : 0; }

bool DdsHandler::jumpToImage(int imageNumber) {
  if (imageNumber < 0 || imageNumber >= imageCount()) return false;
  current_ = imageNumber;
  return true;
}

bool DdsHandler::jumpToNextImage() { return jumpToImage(current_ + 1); }

int DdsHandler::currentImageNumber() const { return current_; }

}  // namespace brellin::qt
