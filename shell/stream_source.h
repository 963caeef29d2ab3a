// The stream a WIC decoder was initialised with, shared by the decoder and its frames: its head,
// read once, and reads of the pixel bytes, one at a time, as the stream has one position. Every
// call of the stream is made on the thread that called the decoder or frame, never on a worker:
// a stream of a single-threaded apartment answers only there.
#pragma once

#include <objidl.h>

#include <cstdint>
#include <memory>
#include <mutex>

#include "shell/dds_stream.h"

namespace brellin::shell {

class StreamSource {
 public:
  // Reads the headers and palette alone. A failure HRESULT when the codec refuses the file.
  static HRESULT Open(IStream* stream, std::shared_ptr<StreamSource>* source);
  ~StreamSource() { stream_->Release(); }
  StreamSource(const StreamSource&) = delete;
  StreamSource& operator=(const StreamSource&) = delete;

  const StreamedHead& head() const { return head_; }
  HRESULT ReadAt(uint64_t offset, uint8_t* into, size_t count);
  HRESULT ReadWhole(const dds::Subresource& which, std::vector<uint8_t>* rows);

 private:
  explicit StreamSource(IStream* stream) : stream_(stream) { stream_->AddRef(); }

  IStream* stream_;
  StreamedHead head_;
  std::mutex reading_;
};

}  // namespace brellin::shell
