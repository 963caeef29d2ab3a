#include "shell/thumbnail_provider.h"

#include <propsys.h>
#include <thumbcache.h>

#include <atomic>
#include <exception>
#include <new>
#include <utility>

#include "shell/dds_stream.h"
#include "shell/com_object.h"
#include "shell/thumbnail_bitmap.h"
#include "thumbnail/box_filter.h"
#include "thumbnail/decode_picture.h"

namespace brellin::shell {

namespace {

class ThumbnailProvider final
    : public ComObject<ThumbnailProvider, IThumbnailProvider, IInitializeWithStream> {
 public:

  static inline const InterfaceEntry kInterfaces[] = {{__uuidof(IThumbnailProvider), 0},
                                                      {__uuidof(IInitializeWithStream), 1}};

  HRESULT STDMETHODCALLTYPE Initialize(IStream* stream, DWORD /*mode*/) override {
    if (stream == nullptr) return E_INVALIDARG;
    // A second stream is refused and the first kept, so the reference already held is not lost.
    if (stream_ != nullptr) return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
    stream->AddRef();
    stream_ = stream;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetThumbnail(UINT cx, HBITMAP* bitmap, WTS_ALPHATYPE* alpha) override {
    if (bitmap == nullptr || alpha == nullptr) return E_POINTER;
    *bitmap = nullptr;
    *alpha = WTSAT_UNKNOWN;
    if (stream_ == nullptr) return E_UNEXPECTED;
    if (cx == 0) return E_INVALIDARG;
    // Nothing thrown may cross into Explorer: an allocation refused for a large level is a
    // failure like any other.
    return Guarded([&]() -> HRESULT {
      return MakeThumbnail(cx, bitmap, alpha);
    });
  }

 private:
  ~ThumbnailProvider() override {
    if (stream_ != nullptr) stream_->Release();
  }

  HRESULT MakeThumbnail(UINT cx, HBITMAP* bitmap, WTS_ALPHATYPE* alpha) {
    StreamedLevel level;
    const HRESULT read = ReadThumbnailLevel(stream_, cx, &level);
    if (FAILED(read)) return read;
    thumbnail::Picture picture;
    if (!thumbnail::DecodePictureFromRows(level.prefix.data(), level.prefix.size(), level.fileSize, level.which,
                                          level.rows.data(), level.rows.size(), &picture)
             .ok()) {
      return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
    }
    level.rows = {};  // the file's bytes go before the filter's picture is made
    picture = thumbnail::ShrinkToFit(std::move(picture), cx);
    // Clearing the rows left level.info alone, so the alpha answer still comes from the file's
    // format.
    const bool hasAlpha = thumbnail::HasAlpha(level.info);
    *bitmap = MakeThumbnailBitmap(picture, hasAlpha);
    if (*bitmap == nullptr) return E_OUTOFMEMORY;
    *alpha = hasAlpha ? WTSAT_ARGB : WTSAT_RGB;
    return S_OK;
  }

  IStream* stream_ = nullptr;
};

}  // namespace

HRESULT CreateThumbnailProvider(REFIID riid, void** object) {
  return MakeObject<ThumbnailProvider>(riid, object);
}

}  // namespace brellin::shell
