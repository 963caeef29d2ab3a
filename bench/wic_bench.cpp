// The WIC decoder's whole-frame copy against the codec's own decode of the same level, in one
// process (under wine for the Windows build): wic-bench DLL FILE [RUNS]. Then what the decoder
// reads of the stream: for a source-transform copy at the mip size closest to 256 and for a
// rectangle of 64 rows of level 0, against the bytes of the headers and that level or those rows. The DLL is loaded by its
// path and asked for the decoder's class object, so no registration is needed. Prints the median
// of each and their ratio; the decoder's copy includes opening the file's stream and reading it,
// into fresh memory as a program's first copy does, so the file read through a stream into fresh
// memory alone is timed too.
#include <windows.h>
#include <objbase.h>
#include <shlwapi.h>
#include <wincodec.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dds/codec.h"
#include "parallel/band_runner.h"
#include "shell/clsid.h"
#include "shell/wic_source_transform.h"
#include "tests/shell/counting_stream.h"

namespace {

using brellin::test::CountingStream;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

template <typename Work>
double Milliseconds(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const int runs = argc > 3 ? std::stoi(argv[3]) : 5;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  std::ifstream in(argv[2], std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  brellin::dds::TextureInfo info{};
  if (!brellin::dds::ReadInfo(file.data(), file.size(), file.size(), &info).ok()) return 1;
  std::vector<uint8_t> pixels(size_t{info.width} * info.height * 4);
  const brellin::dds::PixelSink sink{pixels.data(), static_cast<ptrdiff_t>(info.width) * 4, info.width, info.height,
                                     brellin::dds::PixelLayout::kRgba};

  const HMODULE module = LoadLibraryA(argv[1]);
  const auto getClassObject = module == nullptr ? nullptr
                                                : reinterpret_cast<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>(
                                                      reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  IClassFactory* factory = nullptr;
  if (getClassObject == nullptr ||
      FAILED(getClassObject(brellin::shell::kDecoderClsid, __uuidof(IClassFactory), reinterpret_cast<void**>(&factory)))) {
    return 1;
  }
  wchar_t path[MAX_PATH] = {};
  MultiByteToWideChar(CP_UTF8, 0, argv[2], -1, path, MAX_PATH);

  std::vector<double> codec, frame, copy, read;
  std::vector<uint8_t> bytes(file.size());
  HRESULT result = S_OK;
  for (int run = 0; run < runs; ++run) {
    codec.push_back(Milliseconds([&] {
      if (!brellin::dds::Decode(file.data(), file.size(), {}, sink, &brellin::parallel::TheBandRunner()).ok()) {
        result = E_FAIL;
      }
    }));
    read.push_back(Milliseconds([&] {  // the file's bytes through the same kind of stream, into fresh memory
      IStream* stream = nullptr;
      ULONG got = 0;
      if (SUCCEEDED(SHCreateStreamOnFileEx(path, STGM_READ | STGM_SHARE_DENY_WRITE, FILE_ATTRIBUTE_NORMAL, FALSE,
                                           nullptr, &stream))) {
        std::vector<uint8_t> fresh(bytes.size());
        stream->Read(fresh.data(), ULONG(fresh.size()), &got);
        stream->Release();
      }
    }));
    IStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* decoded = nullptr;
    HRESULT step = S_OK;
    frame.push_back(Milliseconds([&] {
      step = SHCreateStreamOnFileEx(path, STGM_READ | STGM_SHARE_DENY_WRITE, FILE_ATTRIBUTE_NORMAL, FALSE, nullptr,
                                    &stream);
      if (SUCCEEDED(step)) step = factory->CreateInstance(nullptr, __uuidof(IWICBitmapDecoder),
                                                          reinterpret_cast<void**>(&decoder));
      if (SUCCEEDED(step)) step = decoder->Initialize(stream, WICDecodeMetadataCacheOnDemand);
      if (SUCCEEDED(step)) step = decoder->GetFrame(0, &decoded);
      if (SUCCEEDED(step)) step = decoded->CopyPixels(nullptr, info.width * 4, UINT(pixels.size()), pixels.data());
    }));
    if (SUCCEEDED(step)) {  // again from the same frame
      copy.push_back(Milliseconds([&] {
        step = decoded->CopyPixels(nullptr, info.width * 4, UINT(pixels.size()), pixels.data());
      }));
    }
    if (decoded != nullptr) decoded->Release();
    if (decoder != nullptr) decoder->Release();
    if (stream != nullptr) stream->Release();
    if (FAILED(step)) result = step;
  }

  // The reads: a copy at the mip size closest to 256, then a rectangle of 64 rows of level 0.
  for (int pass = 0; pass < 2 && SUCCEEDED(result); ++pass) {
    IStream* file_stream = nullptr;
    result = SHCreateStreamOnFileEx(path, STGM_READ | STGM_SHARE_DENY_WRITE, FILE_ATTRIBUTE_NORMAL, FALSE, nullptr,
                                    &file_stream);
    if (FAILED(result)) break;
    CountingStream counting(file_stream);
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* decoded = nullptr;
    IWICBitmapSourceTransform* transform = nullptr;
    result = factory->CreateInstance(nullptr, __uuidof(IWICBitmapDecoder), reinterpret_cast<void**>(&decoder));
    if (SUCCEEDED(result)) result = decoder->Initialize(&counting, WICDecodeMetadataCacheOnDemand);
    if (SUCCEEDED(result)) result = decoder->GetFrame(0, &decoded);
    const ULONGLONG head = counting.total();
    brellin::dds::SubresourceRange level{};
    if (SUCCEEDED(result) && pass == 0) {
      result = decoded->QueryInterface(__uuidof(IWICBitmapSourceTransform), reinterpret_cast<void**>(&transform));
      UINT width = 256, height = 256;
      if (SUCCEEDED(result)) result = transform->GetClosestSize(&width, &height);
      uint32_t mip = 0;
      while (mip + 1 < info.mipLevels && std::max(info.width >> mip, 1u) != width) ++mip;
      if (!brellin::dds::LocateSubresource(file.data(), file.size(), file.size(), {mip, 0, 0}, &level).ok()) level = {};
      if (SUCCEEDED(result)) {
        result = transform->CopyPixels(nullptr, width, height, nullptr, WICBitmapTransformRotate0, width * 4,
                                       UINT(pixels.size()), pixels.data());
      }
      std::printf("copy at the closest size to 256 (%ux%u, level %u): %llu bytes read, the headers %llu and the level "
                  "%llu\n", width, height, mip, counting.total(), head, static_cast<unsigned long long>(level.bytes));
      if (transform != nullptr) transform->Release();
    } else if (SUCCEEDED(result)) {
      if (!brellin::dds::LocateSubresource(file.data(), file.size(), file.size(), {}, &level).ok()) level = {};
      const WICRect rows{0, INT(info.height / 2), INT(info.width), 64};
      result = decoded->CopyPixels(&rows, info.width * 4, UINT(pixels.size()), pixels.data());
      const uint64_t rowBytes = level.rowBytes * ((64 + level.rowHeight - 1) / level.rowHeight);
      std::printf("a rectangle of 64 rows of level 0: %llu bytes read, the headers %llu and the rows %llu\n",
                  counting.total(), head, static_cast<unsigned long long>(rowBytes));
    }
    if (decoded != nullptr) decoded->Release();
    if (decoder != nullptr) decoder->Release();
    file_stream->Release();
  }
  factory->Release();
  if (FAILED(result)) {
    std::printf("failed: 0x%08lx\n", static_cast<unsigned long>(result));
    return 1;
  }
  const double codecMs = Median(codec), frameMs = Median(frame);
  std::printf("%ux%u %s: codec decode %.1f ms, WIC frame opened and copied %.1f ms (a second CopyPixels of the same frame %.1f ms), "
              "ratio %.2f; the file read through a stream alone %.1f ms\n",
              info.width, info.height, brellin::dds::FormatName(info.format), codecMs, frameMs, Median(copy),
              frameMs / codecMs, Median(read));
  return 0;
}
