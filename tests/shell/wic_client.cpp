// What WIC programs do with the decoder, for the tests under wine64 and wine: the imaging
// factory finds it through the registration, opens files by name and by stream, and wine's own
// code (the format converter, the scaler, a bitmap from a source rectangle) consumes its frames.
// Many files in one process, as wine starts slowly. Built at 64 and 32 bits.
//
//   wic_client decode OUT LIST     LIST: lines "file<TAB>name|stream" (a stream that answers only on
//                                  this thread, as one of a single-threaded apartment); for each file a line
//                                  "index hr decoder container frames" and for each frame
//                                  "frame index f width height format dpi pad", its pixels in OUT
//   wic_client transform OUT LIST  LIST: lines "file<TAB>w<TAB>h": the closest size and the
//                                  source transform's copy at w × h, "index hr closeW closeH"
//   wic_client reads FILE W H X Y RW RH  our decoder over a counting stream: a copy at the closest
//                                  size of W × H, then of a rectangle of frame 0: "hr end total" each
//   wic_client refused LIST        LIST: files; "index hrDirect hrFactory" for each
//   wic_client api FILE            the expected answers for what is not there; "ok"/"FAIL" lines
//   wic_client properties LIST     "index hr width height bits dimensions|format"
#include <windows.h>
#include <objbase.h>
#include <propsys.h>
#include <shlwapi.h>
#include <wincodec.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "shell/wic_source_transform.h"
#include "tests/shell/counting_stream.h"

namespace {

using brellin::test::CountingStream;

// {2c7648aa-6669-4d78-a5de-da3415d929be}, the decoder's class.
constexpr CLSID kDecoder = {0x2c7648aa, 0x6669, 0x4d78, {0xa5, 0xde, 0xda, 0x34, 0x15, 0xd9, 0x29, 0xbe}};
constexpr GUID kBgra = {0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0f}};
constexpr GUID kBgr = {0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0e}};
constexpr GUID kBgr24 = {0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0c}};
constexpr GUID kDds = {0x9967cb95, 0x2e85, 0x4ac8, {0x8c, 0xa2, 0x83, 0xd7, 0xcc, 0xd4, 0x25, 0xc9}};
constexpr CLSID kFactory = {0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};

IWICImagingFactory* factory = nullptr;
int failures = 0;

std::wstring Wide(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
  return wide;
}

std::string Text(const GUID& guid) {
  wchar_t text[64] = {};
  StringFromGUID2(guid, text, 64);
  std::string narrow;
  for (const wchar_t* c = text; *c; ++c) narrow += static_cast<char>(*c);
  return narrow;
}

std::vector<std::vector<std::string>> Lines(const char* list) {
  std::ifstream in(list);
  std::vector<std::vector<std::string>> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      fields.push_back(line.substr(start, tab - start));
    }
    fields.push_back(line.substr(start));
    lines.push_back(fields);
  }
  return lines;
}

void Save(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

IStream* FileStream(const std::string& file) {
  IStream* stream = nullptr;
  SHCreateStreamOnFileEx(Wide(file).c_str(), STGM_READ | STGM_SHARE_DENY_WRITE, FILE_ATTRIBUTE_NORMAL, FALSE, nullptr,
                         &stream);
  return stream;
}

// A source's pixels, rows packed, copied at a stride bytesPerPixel × width + pad.
HRESULT Pixels(IWICBitmapSource* source, const WICRect* rect, UINT bytesPerPixel, UINT pad, std::vector<BYTE>* out,
               bool* padKept) {
  UINT width = 0, height = 0;
  source->GetSize(&width, &height);
  const WICRect area = rect != nullptr ? *rect : WICRect{0, 0, INT(width), INT(height)};
  const UINT row = bytesPerPixel * area.Width;
  const UINT stride = row + pad;
  std::vector<BYTE> buffer(size_t(stride) * area.Height, 0xcd);
  const HRESULT result = source->CopyPixels(rect, stride, UINT(buffer.size()), buffer.data());
  out->clear();
  *padKept = true;
  for (INT y = 0; y < area.Height; ++y) {
    out->insert(out->end(), buffer.begin() + size_t(y) * stride, buffer.begin() + size_t(y) * stride + row);
    for (UINT p = row; p < stride; ++p) *padKept = *padKept && buffer[size_t(y) * stride + p] == 0xcd;
  }
  return result;
}

std::string FormatName(const GUID& format) {
  if (format == kBgra) return "bgra";
  if (format == kBgr) return "bgr";
  return Text(format);
}

int Decode(const char* out, const char* list) {
  int index = 0;
  for (const auto& line : Lines(list)) {
    IWICBitmapDecoder* decoder = nullptr;
    HRESULT result = E_FAIL;
    IStream* file = nullptr;
    std::unique_ptr<CountingStream> stream;  // outlives the decoder and its frames
    if (line.size() > 1 && line[1] == "stream") {
      file = FileStream(line[0]);
      if (file != nullptr) stream = std::make_unique<CountingStream>(file);
      result = file != nullptr ? factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                                  &decoder)
                               : E_FAIL;
    } else {
      result = factory->CreateDecoderFromFilename(Wide(line[0]).c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, &decoder);
    }
    CLSID clsid{};
    GUID container{};
    UINT frames = 0;
    if (SUCCEEDED(result)) {
      IWICBitmapDecoderInfo* info = nullptr;
      if (SUCCEEDED(decoder->GetDecoderInfo(&info))) {
        info->GetCLSID(&clsid);
        info->Release();
      }
      decoder->GetContainerFormat(&container);
      decoder->GetFrameCount(&frames);
    }
    std::printf("%d 0x%08lx %s %s %u\n", index, static_cast<unsigned long>(result), Text(clsid).c_str(),
                Text(container).c_str(), frames);
    const std::string stem = std::string(out) + "\\" + std::to_string(index);
    for (UINT f = 0; SUCCEEDED(result) && f < frames; ++f) {
      IWICBitmapFrameDecode* frame = nullptr;
      const HRESULT got = decoder->GetFrame(f, &frame);
      UINT width = 0, height = 0;
      GUID format{};
      double dpiX = 0, dpiY = 0;
      bool padKept = false;
      std::vector<BYTE> pixels;
      HRESULT copied = got;
      if (SUCCEEDED(got)) {
        frame->GetSize(&width, &height);
        frame->GetPixelFormat(&format);
        frame->GetResolution(&dpiX, &dpiY);
        copied = Pixels(frame, nullptr, 4, 0, &pixels, &padKept);
        Save(stem + "." + std::to_string(f) + ".whole", pixels);
        // A rectangle in the middle at a stride padded past its row: the padding stays untouched.
        const WICRect rect{INT(width / 3), INT(height / 3), INT(width - width / 3 - width / 4),
                           INT(height - height / 3 - height / 4)};
        const HRESULT rectCopied = Pixels(frame, &rect, 4, 13, &pixels, &padKept);
        if (FAILED(rectCopied)) copied = rectCopied;
        Save(stem + "." + std::to_string(f) + ".rect", pixels);
        if (f == 0) {
          // wine's own code on our frame: to 24bppBGR, scaled to half by nearest neighbour, a
          // bitmap from a source rectangle.
          IWICBitmapSource* converted = nullptr;
          bool kept = false;
          HRESULT used = WICConvertBitmapSource(kBgr24, frame, &converted);
          if (SUCCEEDED(used)) {
            used = Pixels(converted, nullptr, 3, 0, &pixels, &kept);
            converted->Release();
          }
          Save(stem + ".bgr24", SUCCEEDED(used) ? pixels : std::vector<BYTE>{});
          IWICBitmapScaler* scaler = nullptr;
          HRESULT scaled = factory->CreateBitmapScaler(&scaler);
          if (SUCCEEDED(scaled)) {
            scaled = scaler->Initialize(frame, (width + 1) / 2, (height + 1) / 2, WICBitmapInterpolationModeNearestNeighbor);
            if (SUCCEEDED(scaled)) scaled = Pixels(scaler, nullptr, 4, 0, &pixels, &kept);
            scaler->Release();
          }
          Save(stem + ".scaled", SUCCEEDED(scaled) ? pixels : std::vector<BYTE>{});
          IWICBitmap* bitmap = nullptr;
          HRESULT cut = factory->CreateBitmapFromSourceRect(frame, rect.X, rect.Y, rect.Width, rect.Height, &bitmap);
          if (SUCCEEDED(cut)) {
            cut = Pixels(bitmap, nullptr, 4, 0, &pixels, &kept);
            bitmap->Release();
          }
          Save(stem + ".sourcerect", SUCCEEDED(cut) ? pixels : std::vector<BYTE>{});
          if (FAILED(used) || FAILED(scaled) || FAILED(cut)) copied = FAILED(used) ? used : FAILED(scaled) ? scaled : cut;
        }
        frame->Release();
      }
      std::printf("frame %d %u 0x%08lx %u %u %s %g %d\n", index, f, static_cast<unsigned long>(copied), width, height,
                  FormatName(format).c_str(), dpiX == dpiY ? dpiX : -1, padKept ? 1 : 0);
    }
    if (decoder != nullptr) decoder->Release();
    if (file != nullptr) file->Release();
    ++index;
  }
  return 0;
}

IWICBitmapDecoder* OurDecoder(IStream* stream, HRESULT* result) {
  IWICBitmapDecoder* decoder = nullptr;
  *result = CoCreateInstance(kDecoder, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICBitmapDecoder),
                             reinterpret_cast<void**>(&decoder));
  if (SUCCEEDED(*result)) *result = decoder->Initialize(stream, WICDecodeMetadataCacheOnDemand);
  if (FAILED(*result) && decoder != nullptr) {
    decoder->Release();
    decoder = nullptr;
  }
  return decoder;
}

IWICBitmapSourceTransform* Transform(IWICBitmapDecoder* decoder, HRESULT* result) {
  IWICBitmapFrameDecode* frame = nullptr;
  *result = decoder->GetFrame(0, &frame);
  if (FAILED(*result)) return nullptr;
  IWICBitmapSourceTransform* transform = nullptr;
  *result = frame->QueryInterface(__uuidof(IWICBitmapSourceTransform), reinterpret_cast<void**>(&transform));
  frame->Release();
  return transform;
}

int Transforms(const char* out, const char* list) {
  int index = 0;
  for (const auto& line : Lines(list)) {
    IStream* stream = FileStream(line[0]);
    HRESULT result = E_FAIL;
    IWICBitmapDecoder* decoder = stream != nullptr ? OurDecoder(stream, &result) : nullptr;
    UINT width = std::stoul(line[1]), height = std::stoul(line[2]);
    UINT closeWidth = width, closeHeight = height;
    std::vector<BYTE> pixels;
    if (decoder != nullptr) {
      IWICBitmapSourceTransform* transform = Transform(decoder, &result);
      if (transform != nullptr) {
        result = transform->GetClosestSize(&closeWidth, &closeHeight);
        GUID format{};
        transform->GetClosestPixelFormat(&format);
        pixels.assign(size_t(width) * height * 4, 0);
        if (SUCCEEDED(result)) {
          result = transform->CopyPixels(nullptr, width, height, &format, WICBitmapTransformRotate0, width * 4,
                                         UINT(pixels.size()), pixels.data());
        }
        transform->Release();
      }
      decoder->Release();
    }
    if (stream != nullptr) stream->Release();
    Save(std::string(out) + "\\" + std::to_string(index) + ".transform", SUCCEEDED(result) ? pixels : std::vector<BYTE>{});
    std::printf("%d 0x%08lx %u %u\n", index, static_cast<unsigned long>(result), closeWidth, closeHeight);
    ++index;
  }
  return 0;
}

int Reads(char** argv) {
  const UINT asked[2] = {UINT(std::stoul(argv[3])), UINT(std::stoul(argv[4]))};
  const WICRect rect{std::stoi(argv[5]), std::stoi(argv[6]), std::stoi(argv[7]), std::stoi(argv[8])};
  for (int pass = 0; pass < 2; ++pass) {
    IStream* file = FileStream(argv[2]);
    if (file == nullptr) return 1;
    CountingStream counting(file);
    HRESULT result = E_FAIL;
    IWICBitmapDecoder* decoder = OurDecoder(&counting, &result);
    IWICBitmapSourceTransform* transform = decoder != nullptr ? Transform(decoder, &result) : nullptr;
    if (transform != nullptr) {
      UINT width = asked[0], height = asked[1];
      transform->GetClosestSize(&width, &height);
      const WICRect* area = pass == 0 ? nullptr : &rect;
      const UINT rowWidth = pass == 0 ? width : UINT(rect.Width);
      std::vector<BYTE> pixels(size_t(rowWidth) * 4 * (pass == 0 ? height : UINT(rect.Height)));
      if (pass == 1) {  // the rectangle at level 0
        IWICBitmapFrameDecode* frame = nullptr;
        result = decoder->GetFrame(0, &frame);
        if (SUCCEEDED(result)) {
          result = frame->CopyPixels(area, rowWidth * 4, UINT(pixels.size()), pixels.data());
          frame->Release();
        }
      } else {
        result = transform->CopyPixels(area, width, height, nullptr, WICBitmapTransformRotate0, rowWidth * 4,
                                       UINT(pixels.size()), pixels.data());
      }
      transform->Release();
    }
    if (decoder != nullptr) decoder->Release();
    file->Release();
    std::printf("0x%08lx %llu %llu\n", static_cast<unsigned long>(result), counting.furthest(), counting.total());
  }
  return 0;
}

int Refused(const char* list) {
  int index = 0;
  for (const auto& line : Lines(list)) {
    IStream* stream = FileStream(line[0]);
    HRESULT direct = E_FAIL;
    if (stream != nullptr) {
      IWICBitmapDecoder* decoder = OurDecoder(stream, &direct);
      // A decoder that takes the headers must still refuse the pixels it cannot have.
      if (decoder != nullptr) {
        UINT frames = 0;
        decoder->GetFrameCount(&frames);
        for (UINT f = 0; f < frames && SUCCEEDED(direct); ++f) {
          IWICBitmapFrameDecode* frame = nullptr;
          direct = decoder->GetFrame(f, &frame);
          if (SUCCEEDED(direct)) {
            UINT width = 0, height = 0;
            frame->GetSize(&width, &height);
            std::vector<BYTE> pixels(size_t(width) * height * 4);
            direct = frame->CopyPixels(nullptr, width * 4, UINT(pixels.size()), pixels.data());
            frame->Release();
          }
        }
        decoder->Release();
      }
      stream->Release();
    }
    IWICBitmapDecoder* any = nullptr;
    const HRESULT viaFactory = factory->CreateDecoderFromFilename(Wide(line[0]).c_str(), nullptr, GENERIC_READ,
                                                                  WICDecodeMetadataCacheOnDemand, &any);
    CLSID clsid{};
    if (any != nullptr) {
      IWICBitmapDecoderInfo* info = nullptr;
      if (SUCCEEDED(any->GetDecoderInfo(&info))) {
        info->GetCLSID(&clsid);
        info->Release();
      }
      any->Release();
    }
    std::printf("%d 0x%08lx 0x%08lx %s\n", index++, static_cast<unsigned long>(direct),
                static_cast<unsigned long>(viaFactory), Text(clsid).c_str());
  }
  return 0;
}

void Expect(const char* what, HRESULT actual, HRESULT expected) {
  if (actual != expected) ++failures;
  std::printf("%s %s: 0x%08lx, expected 0x%08lx\n", actual == expected ? "ok" : "FAIL", what,
              static_cast<unsigned long>(actual), static_cast<unsigned long>(expected));
}

HRESULT CanUnloadNow() {
  const HMODULE module = GetModuleHandleW(L"BrellinShell.dll");
  const auto canUnload = module == nullptr ? nullptr
                                           : reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
                                                 reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
  return canUnload != nullptr ? canUnload() : E_FAIL;
}

int Api(const char* file) {
  IWICBitmapDecoder* decoder = nullptr;
  Expect("create", CoCreateInstance(kDecoder, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICBitmapDecoder),
                                    reinterpret_cast<void**>(&decoder)), S_OK);
  if (decoder == nullptr) return 1;
  UINT count = 0;
  IWICBitmapFrameDecode* frame = nullptr;
  Expect("frame count before initialize", decoder->GetFrameCount(&count), WINCODEC_ERR_NOTINITIALIZED);
  Expect("frame before initialize", decoder->GetFrame(0, &frame), WINCODEC_ERR_NOTINITIALIZED);
  IStream* stream = FileStream(file);
  DWORD capability = 99;
  LARGE_INTEGER at{};
  at.QuadPart = 7;
  stream->Seek(at, STREAM_SEEK_SET, nullptr);
  Expect("capability", decoder->QueryCapability(stream, &capability), S_OK);
  Expect("capability decodes all images", capability & WICBitmapDecoderCapabilityCanDecodeAllImages ? S_OK : E_FAIL,
         S_OK);
  ULARGE_INTEGER now{};
  stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &now);
  Expect("capability keeps the stream's position", now.QuadPart == 7 ? S_OK : E_FAIL, S_OK);
  IStream* garbage = SHCreateMemStream(reinterpret_cast<const BYTE*>("DDS not a texture at all, only words......"
                                                                       "........................................"
                                                                       "........................................"
                                                                       "........................................"),
                                       160);
  Expect("capability of garbage", decoder->QueryCapability(garbage, &capability), S_OK);
  Expect("garbage decodes nothing", capability == 0 ? S_OK : E_FAIL, S_OK);
  Expect("initialize garbage", decoder->Initialize(garbage, WICDecodeMetadataCacheOnDemand), WINCODEC_ERR_BADHEADER);
  garbage->Release();
  Expect("initialize", decoder->Initialize(stream, WICDecodeMetadataCacheOnDemand), S_OK);
  Expect("initialize again", decoder->Initialize(stream, WICDecodeMetadataCacheOnDemand), WINCODEC_ERR_WRONGSTATE);
  stream->Release();
  GUID container{};
  Expect("container", decoder->GetContainerFormat(&container), S_OK);
  Expect("container is DDS", container == kDds ? S_OK : E_FAIL, S_OK);
  IWICBitmapDecoderInfo* info = nullptr;
  Expect("decoder info", decoder->GetDecoderInfo(&info), S_OK);
  if (info != nullptr) {
    CLSID clsid{};
    info->GetCLSID(&clsid);
    Expect("decoder info names our class", clsid == kDecoder ? S_OK : E_FAIL, S_OK);
    wchar_t name[128] = {};
    UINT length = 0;
    info->GetFriendlyName(128, name, &length);
    std::printf("friendly name: %ls\n", name);
    info->Release();
  }
  IWICBitmapSource* source = nullptr;
  Expect("preview", decoder->GetPreview(&source), WINCODEC_ERR_UNSUPPORTEDOPERATION);
  Expect("thumbnail", decoder->GetThumbnail(&source), WINCODEC_ERR_CODECNOTHUMBNAIL);
  Expect("palette", decoder->CopyPalette(nullptr), WINCODEC_ERR_PALETTEUNAVAILABLE);
  IWICMetadataQueryReader* reader = nullptr;
  Expect("metadata", decoder->GetMetadataQueryReader(&reader), WINCODEC_ERR_UNSUPPORTEDOPERATION);
  Expect("frame count", decoder->GetFrameCount(&count), S_OK);
  Expect("frame past the count", decoder->GetFrame(count, &frame), WINCODEC_ERR_FRAMEMISSING);
  Expect("frame", decoder->GetFrame(0, &frame), S_OK);
  if (frame == nullptr) return 1;
  UINT width = 0, height = 0;
  frame->GetSize(&width, &height);
  std::vector<BYTE> pixels(size_t(width) * height * 4);
  const WICRect outside{INT(width) - 1, 0, 2, 1};
  const WICRect negative{-1, 0, 1, 1};
  Expect("rectangle outside", frame->CopyPixels(&outside, 8, 8, pixels.data()), E_INVALIDARG);
  Expect("rectangle before", frame->CopyPixels(&negative, 8, 8, pixels.data()), E_INVALIDARG);
  Expect("stride below the row", frame->CopyPixels(nullptr, width * 4 - 1, UINT(pixels.size()), pixels.data()),
         E_INVALIDARG);
  Expect("buffer too small", frame->CopyPixels(nullptr, width * 4, UINT(pixels.size()) - 1, pixels.data()),
         WINCODEC_ERR_INSUFFICIENTBUFFER);
  Expect("no buffer", frame->CopyPixels(nullptr, width * 4, UINT(pixels.size()), nullptr), E_INVALIDARG);
  Expect("frame thumbnail", frame->GetThumbnail(&source), WINCODEC_ERR_CODECNOTHUMBNAIL);
  Expect("frame palette", frame->CopyPalette(nullptr), WINCODEC_ERR_PALETTEUNAVAILABLE);
  Expect("frame metadata", frame->GetMetadataQueryReader(&reader), WINCODEC_ERR_UNSUPPORTEDOPERATION);
  IWICBitmapSourceTransform* transform = nullptr;
  Expect("source transform", frame->QueryInterface(__uuidof(IWICBitmapSourceTransform),
                                                   reinterpret_cast<void**>(&transform)), S_OK);
  if (transform != nullptr) {
    BOOL supported = TRUE;
    transform->DoesSupportTransform(WICBitmapTransformRotate90, &supported);
    Expect("no rotation", supported ? E_FAIL : S_OK, S_OK);
    GUID other = kBgr24;
    Expect("another pixel format", transform->CopyPixels(nullptr, 1, 1, &other, WICBitmapTransformRotate0, 4, 4,
                                                         pixels.data()), WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT);
    Expect("larger than the frame", transform->CopyPixels(nullptr, width + 1, height, nullptr,
                                                          WICBitmapTransformRotate0, (width + 1) * 4,
                                                          UINT(pixels.size()), pixels.data()), E_INVALIDARG);
    Expect("rotated", transform->CopyPixels(nullptr, 1, 1, nullptr, WICBitmapTransformRotate90, 4, 4, pixels.data()),
           WINCODEC_ERR_UNSUPPORTEDOPERATION);
    transform->Release();
  }
  frame->Release();
  decoder->Release();
  Expect("unload once released", CanUnloadNow(), S_OK);
  return failures == 0 ? 0 : 1;
}

int Properties(const char* list) {
  // The handler the property system would take for .dds, as it reads it.
  wchar_t text[64] = {};
  DWORD bytes = sizeof text - sizeof(wchar_t);
  CLSID handler{};
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows\\CurrentVersion\\PropertySystem\\PropertyHandlers\\.dds",
                   nullptr, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS ||
      FAILED(CLSIDFromString(text, &handler))) {
    std::printf("no property handler registered for .dds\n");
    return 1;
  }
  const GUID image = {0x6444048f, 0x4c8b, 0x11d1, {0x8b, 0x70, 0x08, 0x00, 0x36, 0xb1, 0x1a, 0x03}};
  const PROPERTYKEY keys[] = {{image, 3}, {image, 4}, {image, 7}, {image, 13},
                              {{0x3f08e66f, 0x2f44, 0x4bb9, {0xa6, 0x82, 0xac, 0x35, 0xd2, 0x56, 0x23, 0x22}}, 100}};
  int index = 0;
  for (const auto& line : Lines(list)) {
    IPropertyStore* store = nullptr;
    HRESULT result = CoCreateInstance(handler, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IPropertyStore),
                                      reinterpret_cast<void**>(&store));
    std::string values;
    if (SUCCEEDED(result)) {
      IInitializeWithStream* initialize = nullptr;
      result = store->QueryInterface(__uuidof(IInitializeWithStream), reinterpret_cast<void**>(&initialize));
      IStream* stream = FileStream(line[0]);
      if (SUCCEEDED(result)) result = stream != nullptr ? initialize->Initialize(stream, STGM_READ) : E_FAIL;
      if (stream != nullptr) stream->Release();
      if (initialize != nullptr) initialize->Release();
      for (const PROPERTYKEY& key : keys) {
        if (FAILED(result)) break;
        PROPVARIANT value;
        const HRESULT got = store->GetValue(key, &value);
        if (FAILED(got)) result = got;
        if (value.vt == VT_UI4) values += std::to_string(value.ulVal) + " ";
        if (value.vt == VT_LPWSTR) {
          for (const wchar_t* c = value.pwszVal; *c; ++c) values += static_cast<char>(*c);
          values += "|";
        }
        PropVariantClear(&value);
      }
      store->Release();
    }
    std::printf("%d 0x%08lx %s\n", index++, static_cast<unsigned long>(result), values.c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return 3;
  if (FAILED(CoCreateInstance(kFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                              reinterpret_cast<void**>(&factory)))) {
    return 4;
  }
  int status = 2;
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "decode" && argc == 4) status = Decode(argv[2], argv[3]);
  if (command == "transform" && argc == 4) status = Transforms(argv[2], argv[3]);
  if (command == "reads" && argc == 9) status = Reads(argv);
  if (command == "refused" && argc == 3) status = Refused(argv[2]);
  if (command == "api" && argc == 3) status = Api(argv[2]);
  if (command == "properties" && argc == 3) status = Properties(argv[2]);
  factory->Release();
  CoUninitialize();
  std::fflush(stdout);
  return status;
}
