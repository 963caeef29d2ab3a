// One subresource's pixels handed to a WIC program as 32bppBGRA (straight alpha) or 32bppBGR:
// any rectangle, only the unit rows under it read from the stream, a band at a time, and decoded.
// The last band decoded is kept, so a program that copies a row at a time decodes each unit row
// once.
#pragma once

#include <wincodec.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "shell/stream_source.h"
#include "thumbnail/picture.h"

namespace brellin::shell {

// The checks of every CopyPixels: the rectangle (nullptr: the whole width × height) inside the
// picture, a stride of at least its row and a buffer that holds its rows at that stride.
// E_INVALIDARG or WINCODEC_ERR_INSUFFICIENTBUFFER; *area is the rectangle asked for.
HRESULT CheckCopy(const WICRect* rect, uint32_t width, uint32_t height, UINT stride, UINT bufferSize,
                  const BYTE* buffer, WICRect* area);

class LevelPixels {
 public:
  // range is the subresource's, held by the file (LocateHeldSubresource).
  LevelPixels(std::shared_ptr<StreamSource> source, const dds::Subresource& which, const dds::SubresourceRange& range,
              bool alpha);

  // area checked by CheckCopy against the subresource's size. Throws std::bad_alloc.
  HRESULT Copy(const WICRect& area, UINT stride, BYTE* out);

 private:
  HRESULT DecodeUnitRows(uint32_t first, uint32_t count, const dds::PixelSink& sink);
  HRESULT CopyWholeRows(const WICRect& area, UINT stride, BYTE* out);
  HRESULT DecodeIntoCache(uint32_t first, uint32_t count);

  std::shared_ptr<StreamSource> source_;
  dds::SubresourceRange range_;
  dds::PreparedSubresource prepared_{};
  bool alpha_;
  std::mutex copying_;
  // Left unset when grown: the stream and the codec write every byte before it is read.
  using Bytes = std::vector<uint8_t, thumbnail::UninitializedAllocator<uint8_t>>;
  Bytes bytes_;  // the band's bytes from the stream
  // The last band decoded: unit rows [cacheFirst_, cacheEnd_), rows of the level's width.
  Bytes cache_;
  uint32_t cacheFirst_ = 0;
  uint32_t cacheEnd_ = 0;
};

}  // namespace brellin::shell
