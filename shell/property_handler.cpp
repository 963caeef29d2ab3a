#include "shell/property_handler.h"

#include <propsys.h>

#include <cstring>
#include <cwchar>
#include <exception>
#include <new>
#include <iterator>
#include <string>

#include "shell/com_object.h"
#include "shell/dds_stream.h"

namespace brellin::shell {

namespace {

// The shell's image properties (propkey.h): System.Image.HorizontalSize, VerticalSize, BitDepth,
// Dimensions and CompressionText.
constexpr GUID kImageProperties = {0x6444048f, 0x4c8b, 0x11d1, {0x8b, 0x70, 0x08, 0x00, 0x36, 0xb1, 0x1a, 0x03}};
constexpr PROPERTYKEY kHorizontalSize = {kImageProperties, 3};
constexpr PROPERTYKEY kVerticalSize = {kImageProperties, 4};
constexpr PROPERTYKEY kBitDepth = {kImageProperties, 7};
constexpr PROPERTYKEY kDimensions = {kImageProperties, 13};
constexpr PROPERTYKEY kCompressionText = {
    {0x3f08e66f, 0x2f44, 0x4bb9, {0xa6, 0x82, 0xac, 0x35, 0xd2, 0x56, 0x23, 0x22}}, 100};
constexpr const PROPERTYKEY* kKeys[] = {&kHorizontalSize, &kVerticalSize, &kBitDepth, &kDimensions, &kCompressionText};

bool SameKey(const PROPERTYKEY& a, const PROPERTYKEY& b) { return a.fmtid == b.fmtid && a.pid == b.pid; }

// The bits one stored pixel takes: a unit's bytes over its pixels (4 for BC1, 8 for BC7, 16 for
// YUY2's pairs), from the level's row of units, so the masks that name no format count too.
uint32_t StoredBitsPerPixel(const dds::SubresourceRange& range) {
  const uint32_t unitWidth = range.unitWidth > 0 ? range.unitWidth : 1;
  const uint64_t unitsAcross = (uint64_t{range.width} + unitWidth - 1) / unitWidth;
  const uint64_t pixels = unitsAcross * unitWidth * range.rowHeight;
  return pixels > 0 ? static_cast<uint32_t>(range.rowBytes * 8 / pixels) : 0;
}

HRESULT SetText(const std::wstring& text, PROPVARIANT* value) {
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
  if (copy == nullptr) return E_OUTOFMEMORY;
  std::memcpy(copy, text.c_str(), bytes);
  value->vt = VT_LPWSTR;
  value->pwszVal = copy;
  return S_OK;
}

HRESULT SetNumber(uint32_t number, PROPVARIANT* value) {
  value->vt = VT_UI4;
  value->ulVal = number;
  return S_OK;
}

class PropertyHandler final : public ComObject<PropertyHandler, IPropertyStore, IInitializeWithStream> {
 public:
  static inline const InterfaceEntry kInterfaces[] = {{__uuidof(IPropertyStore), 0},
                                                      {__uuidof(IInitializeWithStream), 1}};

  // The headers are read here, once; the stream is not kept.
  HRESULT STDMETHODCALLTYPE Initialize(IStream* stream, DWORD /*mode*/) override {
    if (stream == nullptr) return E_INVALIDARG;
    if (initialized_) return HRESULT_FROM_WIN32(ERROR_ALREADY_INITIALIZED);
    return Guarded([&]() -> HRESULT {
      StreamedHead head;
      HRESULT result = ReadStreamHead(stream, &head);
      dds::SubresourceRange range{};
      if (SUCCEEDED(result)) result = LocateHeldSubresource(head, dds::Subresource{}, &range);
      if (FAILED(result)) return result;
      width_ = head.info.width;
      height_ = head.info.height;
      bits_ = StoredBitsPerPixel(range);
      const char* name = dds::FormatName(head.info.format);
      format_.assign(name, name + std::strlen(name));
      initialized_ = true;
      return S_OK;
    });
  }

  HRESULT STDMETHODCALLTYPE GetCount(DWORD* count) override {
    if (count == nullptr) return E_POINTER;
    *count = initialized_ ? static_cast<DWORD>(std::size(kKeys)) : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetAt(DWORD index, PROPERTYKEY* key) override {
    if (key == nullptr) return E_POINTER;
    if (!initialized_ || index >= std::size(kKeys)) return E_INVALIDARG;
    *key = *kKeys[index];
    return S_OK;
  }
  // A key the handler does not know is empty, as the property system expects.
  HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY key, PROPVARIANT* value) override {
    if (value == nullptr) return E_POINTER;
    PropVariantInit(value);
    if (!initialized_) return S_OK;
    try {
      if (SameKey(key, kHorizontalSize)) return SetNumber(width_, value);
      if (SameKey(key, kVerticalSize)) return SetNumber(height_, value);
      if (SameKey(key, kBitDepth)) return SetNumber(bits_, value);
      if (SameKey(key, kDimensions)) return SetText(std::to_wstring(width_) + L" x " + std::to_wstring(height_), value);
      if (SameKey(key, kCompressionText)) return SetText(format_, value);
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY /*key*/, REFPROPVARIANT /*value*/) override {
    return STG_E_ACCESSDENIED;
  }
  HRESULT STDMETHODCALLTYPE Commit() override { return STG_E_ACCESSDENIED; }

 private:
  ~PropertyHandler() override = default;

  bool initialized_ = false;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t bits_ = 0;
  std::wstring format_;
};

}  // namespace

HRESULT CreatePropertyHandler(REFIID riid, void** object) {
  return MakeObject<PropertyHandler>(riid, object);
}

}  // namespace brellin::shell
