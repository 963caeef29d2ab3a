#include "shell/wic_decoder.h"

#include <wincodec.h>

#include <exception>
#include <memory>
#include <mutex>
#include <new>

#include "shell/clsid.h"
#include "shell/com_object.h"
#include "shell/stream_source.h"
#include "shell/wic_frame.h"
#include "shell/wic_guids.h"

namespace brellin::shell {

namespace {

constexpr HRESULT kRefused = HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);

// The frames of a file: its images (array items × faces) times the slices of level 0.
uint32_t FrameCount(const dds::TextureInfo& info) {
  const uint64_t count = uint64_t{info.arraySize} * info.faces * info.depth;
  return count > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(count);
}

class WicDecoder final : public ComObject<WicDecoder, IWICBitmapDecoder> {
 public:
  static inline const InterfaceEntry kInterfaces[] = {{__uuidof(IWICBitmapDecoder), 0}};

  // From the headers alone, the stream's position kept as it was.
  HRESULT STDMETHODCALLTYPE QueryCapability(IStream* stream, DWORD* capability) override {
    if (stream == nullptr || capability == nullptr) return E_INVALIDARG;
    *capability = 0;
    return Guarded([&]() -> HRESULT {
      ULARGE_INTEGER position{};
      HRESULT result = stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &position);
      if (FAILED(result)) return result;
      StreamedHead head;
      result = ReadStreamHead(stream, &head);
      LARGE_INTEGER back{};
      back.QuadPart = static_cast<LONGLONG>(position.QuadPart);
      const HRESULT restored = stream->Seek(back, STREAM_SEEK_SET, nullptr);
      if (SUCCEEDED(result)) {
        *capability = WICBitmapDecoderCapabilityCanDecodeAllImages | WICBitmapDecoderCapabilityCanDecodeSomeImages;
      } else if (result != kRefused) {
        return result;
      }
      return restored;
    });
  }

  HRESULT STDMETHODCALLTYPE Initialize(IStream* stream, WICDecodeOptions /*options*/) override {
    if (stream == nullptr) return E_INVALIDARG;
    const std::lock_guard<std::mutex> hold(initializing_);
    if (source_ != nullptr) return WINCODEC_ERR_WRONGSTATE;
    return Guarded([&]() -> HRESULT {
      const HRESULT result = StreamSource::Open(stream, &source_);
      return result == kRefused ? WINCODEC_ERR_BADHEADER : result;
    });
  }

  HRESULT STDMETHODCALLTYPE GetContainerFormat(GUID* format) override {
    if (format == nullptr) return E_INVALIDARG;
    *format = kContainerFormatDds;
    return S_OK;
  }

  // As the system's codecs answer: the component information the imaging factory reads from our
  // registration.
  HRESULT STDMETHODCALLTYPE GetDecoderInfo(IWICBitmapDecoderInfo** info) override {
    if (info == nullptr) return E_INVALIDARG;
    *info = nullptr;
    IWICImagingFactory* factory = nullptr;
    HRESULT result = CoCreateInstance(kImagingFactoryClsid, nullptr, CLSCTX_INPROC_SERVER,
                                      __uuidof(IWICImagingFactory), reinterpret_cast<void**>(&factory));
    if (FAILED(result)) return result;
    IWICComponentInfo* component = nullptr;
    result = factory->CreateComponentInfo(kDecoderClsid, &component);
    factory->Release();
    if (FAILED(result)) return result;
    result = component->QueryInterface(__uuidof(IWICBitmapDecoderInfo), reinterpret_cast<void**>(info));
    component->Release();
    return result;
  }

  HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette* /*palette*/) override { return WINCODEC_ERR_PALETTEUNAVAILABLE; }
  HRESULT STDMETHODCALLTYPE GetMetadataQueryReader(IWICMetadataQueryReader** reader) override {
    if (reader != nullptr) *reader = nullptr;
    return WINCODEC_ERR_UNSUPPORTEDOPERATION;
  }
  HRESULT STDMETHODCALLTYPE GetPreview(IWICBitmapSource** preview) override {
    if (preview != nullptr) *preview = nullptr;
    return WINCODEC_ERR_UNSUPPORTEDOPERATION;
  }
  HRESULT STDMETHODCALLTYPE GetColorContexts(UINT /*count*/, IWICColorContext** /*contexts*/, UINT* actual) override {
    if (actual != nullptr) *actual = 0;
    return WINCODEC_ERR_UNSUPPORTEDOPERATION;
  }
  HRESULT STDMETHODCALLTYPE GetThumbnail(IWICBitmapSource** thumbnail) override {
    if (thumbnail != nullptr) *thumbnail = nullptr;
    return WINCODEC_ERR_CODECNOTHUMBNAIL;
  }

  HRESULT STDMETHODCALLTYPE GetFrameCount(UINT* count) override {
    if (count == nullptr) return E_INVALIDARG;
    const std::shared_ptr<StreamSource> source = initialized();
    if (source == nullptr) return WINCODEC_ERR_NOTINITIALIZED;
    *count = FrameCount(source->head().info);
    return S_OK;
  }

  // A frame whose level 0 the file does not hold whole (a cut cube's later faces) is missing.
  HRESULT STDMETHODCALLTYPE GetFrame(UINT index, IWICBitmapFrameDecode** frame) override {
    if (frame == nullptr) return E_INVALIDARG;
    *frame = nullptr;
    const std::shared_ptr<StreamSource> source = initialized();
    if (source == nullptr) return WINCODEC_ERR_NOTINITIALIZED;
    const dds::TextureInfo& info = source->head().info;
    if (index >= FrameCount(info)) return WINCODEC_ERR_FRAMEMISSING;
    dds::Subresource which;
    which.image = index / info.depth;
    which.slice = index % info.depth;
    return Guarded([&]() -> HRESULT {
      return CreateWicFrame(source, which, frame);
    });
  }

 private:
  ~WicDecoder() override = default;

  std::shared_ptr<StreamSource> initialized() {
    const std::lock_guard<std::mutex> hold(initializing_);
    return source_;
  }

  std::mutex initializing_;
  std::shared_ptr<StreamSource> source_;
};

}  // namespace

HRESULT CreateWicDecoder(REFIID riid, void** object) {
  return MakeObject<WicDecoder>(riid, object);
}

}  // namespace brellin::shell
