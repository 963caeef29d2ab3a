// The handler's device as the ranged reader's source (thumbnail/streamed_level.h), from the
// device's position when the reader was made: a file is read where each range lies, so a file
// cut while it is read gives a short read, never a fault; a sequential device (a pipe, a process,
// a socket) is read forward only, the bytes before a range passed over and let go but for its
// head, which the first subresource may start inside.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "dds/codec.h"
#include "thumbnail/streamed_level.h"

class QIODevice;

namespace brellin::qt {

class DeviceSource final : public thumbnail::ByteSource {
 public:
  // From the device's position; false when it is not readable.
  bool Take(QIODevice* device);

  // A file's bytes from the position to its end when taken, or when a read met its end early;
  // a sequential device's, or one's that does not tell it, once its end is met,
  // thumbnail::kUnknownSize until then.
  uint64_t size() const override { return size_; }

  bool Read(uint64_t offset, uint8_t* into, size_t count, size_t* read) override;

  // Why the last Read failed: " (...)" to follow the codec's reason, empty when none.
  const char* failure() const { return failure_; }

 private:
  bool Fail(const char* why);
  // Up to count bytes at the device's position, waiting for a sequential device to hand them out.
  size_t ReadHere(char* into, size_t count);
  // The same from a sequential device, keeping what falls in its head.
  size_t Consume(uint8_t* into, size_t count);

  QIODevice* device_ = nullptr;
  int64_t start_ = 0;
  bool sequential_ = false;
  uint64_t size_ = 0;
  uint64_t consumed_ = 0;  // of a sequential device: the bytes read from it so far
  std::array<uint8_t, dds::kHeadBytes> head_{};  // and the first of them
  const char* failure_ = "";
};

}  // namespace brellin::qt
