#include "shell/wic_frame.h"

#include <algorithm>
#include <exception>
#include <new>
#include <vector>

#include "base/pixel_pack.h"
#include "shell/com_object.h"
#include "shell/level_pixels.h"
#include "shell/wic_guids.h"
#include "shell/wic_source_transform.h"
#include "thumbnail/box_filter.h"
#include "thumbnail/decode_picture.h"
#include "thumbnail/thumbnail_size.h"

namespace brellin::shell {

namespace {

class WicFrame final : public ComObject<WicFrame, IWICBitmapFrameDecode, IWICBitmapSourceTransform> {
 public:
  WicFrame(std::shared_ptr<StreamSource> source, const dds::Subresource& which)
      : source_(std::move(source)), which_(which), alpha_(thumbnail::HasAlpha(source_->head().info)) {
    // The levels this frame offers: those the file holds whole, from level 0 on. A volume's levels
    // mix its slices, so a slice offers its own size alone.
    const dds::TextureInfo& info = source_->head().info;
    const uint32_t levels = info.depth > 1 ? 1 : info.mipLevels;
    for (uint32_t mip = 0; mip < levels; ++mip) {
      dds::Subresource level = which_;
      level.mip = mip;
      dds::SubresourceRange range{};
      if (FAILED(LocateHeldSubresource(source_->head(), level, &range))) break;
      levels_.push_back(range);
    }
    pixels_.resize(levels_.size());
  }

  static inline const InterfaceEntry kInterfaces[] = {{__uuidof(IWICBitmapSource), 0},
                                                      {__uuidof(IWICBitmapFrameDecode), 0},
                                                      {__uuidof(IWICBitmapSourceTransform), 1}};

  bool held() const { return !levels_.empty(); }

  // IWICBitmapSource
  HRESULT STDMETHODCALLTYPE GetSize(UINT* width, UINT* height) override {
    if (width == nullptr || height == nullptr) return E_INVALIDARG;
    *width = levels_[0].width;
    *height = levels_[0].height;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPixelFormat(WICPixelFormatGUID* format) override {
    if (format == nullptr) return E_INVALIDARG;
    *format = pixelFormat();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetResolution(double* dpiX, double* dpiY) override {
    if (dpiX == nullptr || dpiY == nullptr) return E_INVALIDARG;
    *dpiX = *dpiY = 96.0;  // a texture has no resolution of its own
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CopyPalette(IWICPalette* /*palette*/) override { return WINCODEC_ERR_PALETTEUNAVAILABLE; }
  HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT stride, UINT bufferSize, BYTE* buffer) override {
    return Guarded([&] {
      WICRect area{};
      const HRESULT checked = CheckCopy(rect, levels_[0].width, levels_[0].height, stride, bufferSize, buffer, &area);
      return FAILED(checked) ? checked : level(0).Copy(area, stride, buffer);
    });
  }

  // IWICBitmapFrameDecode
  HRESULT STDMETHODCALLTYPE GetMetadataQueryReader(IWICMetadataQueryReader** reader) override {
    if (reader != nullptr) *reader = nullptr;
    return WINCODEC_ERR_UNSUPPORTEDOPERATION;
  }
  HRESULT STDMETHODCALLTYPE GetColorContexts(UINT /*count*/, IWICColorContext** /*contexts*/, UINT* actual) override {
    if (actual == nullptr) return E_INVALIDARG;
    *actual = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetThumbnail(IWICBitmapSource** thumbnail) override {
    if (thumbnail != nullptr) *thumbnail = nullptr;
    return WINCODEC_ERR_CODECNOTHUMBNAIL;
  }

  // IWICBitmapSourceTransform
  HRESULT STDMETHODCALLTYPE CopyPixels(const WICRect* rect, UINT width, UINT height, WICPixelFormatGUID* format,
                                       WICBitmapTransformOptions transform, UINT stride, UINT bufferSize,
                                       BYTE* buffer) override {
    if (format != nullptr && *format != pixelFormat()) return WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT;
    if (transform != WICBitmapTransformRotate0) return WINCODEC_ERR_UNSUPPORTEDOPERATION;
    if (width == 0 || height == 0 || width > levels_[0].width || height > levels_[0].height) return E_INVALIDARG;
    return Guarded([&] {
      WICRect area{};
      const HRESULT checked = CheckCopy(rect, width, height, stride, bufferSize, buffer, &area);
      if (FAILED(checked)) return checked;
      const uint32_t mip = CoveringLevel(width, height);
      if (levels_[mip].width == width && levels_[mip].height == height) return level(mip).Copy(area, stride, buffer);
      return CopyShrunk(mip, width, height, area, stride, buffer);
    });
  }
  HRESULT STDMETHODCALLTYPE GetClosestSize(UINT* width, UINT* height) override {
    if (width == nullptr || height == nullptr) return E_INVALIDARG;
    const uint32_t mip = CoveringLevel(*width, *height);
    *width = levels_[mip].width;
    *height = levels_[mip].height;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetClosestPixelFormat(WICPixelFormatGUID* format) override {
    if (format == nullptr) return E_INVALIDARG;
    *format = pixelFormat();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DoesSupportTransform(WICBitmapTransformOptions transform, BOOL* supported) override {
    if (supported == nullptr) return E_INVALIDARG;
    *supported = transform == WICBitmapTransformRotate0 ? TRUE : FALSE;
    return S_OK;
  }

 private:
  ~WicFrame() override = default;

  const GUID& pixelFormat() const { return alpha_ ? kPixelFormatBgra : kPixelFormatBgr; }

  // The smallest level both of whose sides cover the size asked, as a thumbnail picks its level
  // for one side.
  uint32_t CoveringLevel(uint32_t width, uint32_t height) const {
    const uint32_t count = static_cast<uint32_t>(levels_.size());
    const uint32_t across = thumbnail::ThumbnailSourceLevel(levels_[0].width, 1, count, width);
    const uint32_t down = thumbnail::ThumbnailSourceLevel(1, levels_[0].height, count, height);
    return std::min(across, down);
  }

  LevelPixels& level(uint32_t mip) {
    const std::lock_guard<std::mutex> hold(making_);
    dds::Subresource which = which_;
    which.mip = mip;
    if (pixels_[mip] == nullptr) pixels_[mip] = std::make_unique<LevelPixels>(source_, which, levels_[mip], alpha_);
    return *pixels_[mip];
  }

  // A size between the levels: the covering level decoded whole, shrunk by the box filter and kept
  // for the next rectangle of the same size.
  HRESULT CopyShrunk(uint32_t mip, uint32_t width, uint32_t height, const WICRect& area, UINT stride, BYTE* out) {
    const std::lock_guard<std::mutex> hold(shrinking_);
    if (shrunk_.width != width || shrunk_.height != height || shrunkFrom_ != mip) {
      shrunk_ = {};
      dds::Subresource which = which_;
      which.mip = mip;
      std::vector<uint8_t> rows;
      const HRESULT read = source_->ReadWhole(which, &rows);
      if (FAILED(read)) return read;
      const StreamedHead& head = source_->head();
      thumbnail::Picture picture;
      if (!thumbnail::DecodePictureFromRows(head.prefix.data(), head.prefix.size(), head.fileSize, which, rows.data(),
                                            rows.size(), &picture)
               .ok()) {
        return WINCODEC_ERR_BADIMAGE;
      }
      rows = {};
      shrunk_ = thumbnail::ShrinkBox(picture, width, height);
      shrunkFrom_ = mip;
    }
    for (int32_t y = 0; y < area.Height; ++y) {
      const uint8_t* in = shrunk_.rgba.data() + (size_t{width} * static_cast<uint32_t>(area.Y + y) + area.X) * 4;
      dds::SwapRedBlueRow(in, out + size_t{stride} * y, static_cast<uint32_t>(area.Width));
    }
    return S_OK;
  }

  std::shared_ptr<StreamSource> source_;
  dds::Subresource which_;
  bool alpha_;
  std::vector<dds::SubresourceRange> levels_;
  std::mutex making_;
  std::vector<std::unique_ptr<LevelPixels>> pixels_;
  std::mutex shrinking_;
  thumbnail::Picture shrunk_;
  uint32_t shrunkFrom_ = 0;
};

}  // namespace

HRESULT CreateWicFrame(std::shared_ptr<StreamSource> source, const dds::Subresource& which,
                       IWICBitmapFrameDecode** frame) {
  auto* made = new WicFrame(std::move(source), which);
  const HRESULT result = made->held() ? made->QueryInterface(__uuidof(IWICBitmapFrameDecode),
                                                             reinterpret_cast<void**>(frame))
                                      : WINCODEC_ERR_FRAMEMISSING;
  made->Release();
  return result;
}

}  // namespace brellin::shell
