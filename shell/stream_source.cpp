#include "shell/stream_source.h"

#include <new>

namespace brellin::shell {

HRESULT StreamSource::Open(IStream* stream, std::shared_ptr<StreamSource>* source) {
  std::shared_ptr<StreamSource> opened(new StreamSource(stream));
  const HRESULT result = ReadStreamHead(stream, &opened->head_);
  if (SUCCEEDED(result)) *source = std::move(opened);
  return result;
}

HRESULT StreamSource::ReadAt(uint64_t offset, uint8_t* into, size_t count) {
  const std::lock_guard<std::mutex> hold(reading_);
  return ReadStreamAt(stream_, offset, into, count);
}

HRESULT StreamSource::ReadWhole(const dds::Subresource& which, std::vector<uint8_t>* rows) {
  const std::lock_guard<std::mutex> hold(reading_);
  return ReadSubresource(stream_, head_, which, rows);
}

}  // namespace brellin::shell
