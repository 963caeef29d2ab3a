// The bytes of the image the handler's device holds, in memory without a copy where the device
// allows it: a file mapped read-only (only the pages a read touches are read from disk: the
// headers and one level), a buffer's own bytes, else everything the device hands out.
#pragma once

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QPointer>

class QFileDevice;
class QIODevice;

namespace brellin::qt {

class FileBytes {
 public:
  FileBytes() = default;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  // From the device's position to its end. False when the device cannot be read.
  bool Take(QIODevice* device);

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  QPointer<QFileDevice> mappedFile_;
  uchar* mapping_ = nullptr;
  QByteArray held_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace brellin::qt
