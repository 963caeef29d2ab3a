#include "qt/file_bytes.h"

#include <QBuffer>
#include <QFileDevice>

namespace brellin::qt {

FileBytes::~FileBytes() {
  if (mapping_ != nullptr && !mappedFile_.isNull()) mappedFile_->unmap(mapping_);
}

bool FileBytes::Take(QIODevice* device) {
  if (device == nullptr || !device->isReadable()) return false;
  const qint64 start = device->pos();
  if (auto* buffer = qobject_cast<QBuffer*>(device)) {
    const QByteArray& bytes = buffer->buffer();
    if (start < 0 || start > bytes.size()) return false;
    data_ = reinterpret_cast<const uint8_t*>(bytes.constData()) + start;
    size_ = static_cast<size_t>(bytes.size() - start);
    return true;
  }
  auto* file = qobject_cast<QFileDevice*>(device);
  if (file != nullptr && !file->isSequential()) {
    const qint64 fileSize = file->size();
    if (start < 0 || start > fileSize) return false;
    if (fileSize == start) return true;  // nothing: the codec names it
    mapping_ = file->map(0, fileSize);
    if (mapping_ != nullptr) {
      mappedFile_ = file;
      data_ = mapping_ + start;
      size_ = static_cast<size_t>(fileSize - start);
      return true;
    }
  }
  held_ = device->readAll();
  data_ = reinterpret_cast<const uint8_t*>(held_.constData());
  size_ = static_cast<size_t>(held_.size());
  return true;
}

}  // namespace brellin::qt
