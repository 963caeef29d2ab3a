// libFuzzer target for the DDS loader: the information call on the whole input and on its head
// with the input's size (they must agree), then, when the image is accepted, a load into a software
// surface of that size in the format the input's last byte picks (which must succeed).
//
// Built i386 and 64-bit by `bash fuzz/build.sh` (presets fuzz and fuzz64, from the lists of
// cmake/sources.cmake) and run by scripts/fuzz.sh. By hand, seeded with the fixtures, new inputs
// kept out of the committed corpus:
//   mkdir -p build/dds-corpus
//   build/fuzz64/dds_reader_fuzzer -max_len=65536 build/dds-corpus fuzz/corpus tests/fixtures/dds tests/fixtures/generated
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "dds/dds_header.h"
#include "dds/codec.h"
#include "graphics/dds_surface.h"
#include "graphics/software_backend.h"

namespace {

using brellin::graphics::ImageFileInfo;
using brellin::graphics::kOk;

// A broken invariant is a finding: stop here so the fuzzer keeps the input.
void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ImageFileInfo info{};
  const brellin::graphics::HResult whole = brellin::graphics::ReadDdsImageInfo(data, size, &info);
  if (size > 0) {
    // What the information call from a file sees: the headers and the file's size.
    const size_t headSize = size < brellin::dds::kHeadBytes ? size : brellin::dds::kHeadBytes;
    ImageFileInfo fromHead{};
    const brellin::graphics::HResult head = brellin::graphics::ReadDdsImageInfo(data, headSize, size, &fromHead);
    Require(head == whole);
    Require(head != kOk || (fromHead.width == info.width && fromHead.height == info.height));
    brellin::dds::TextureInfo image;
    if (brellin::dds::ReadInfo(data, headSize, size, &image).ok()) Require(image.firstEnd <= size);
  }
  if (whole != kOk) return 0;
  Require(info.width > 0 && info.height > 0);

  static const int32_t kFormats[] = {20, 21, 22};
  const int32_t format = kFormats[data[size - 1] % 3];
  brellin::graphics::Surface* surface = brellin::graphics::CreateSoftwareSurface(info.width, info.height, format);
  if (surface == nullptr) return 0;  // memory the fuzzing process cannot have
  Require(brellin::graphics::LoadDdsIntoSurface(surface, data, size) == kOk);
  surface->Release();
  return 0;
}
