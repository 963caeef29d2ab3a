// libFuzzer target for the DDS loader: the information call on the whole input and on its head
// with the input's size (they must agree), then, when the image is accepted, a load into a software
// surface of that size in the format the input's last byte picks (which must succeed).
//
// Build by hand from the repository root, 64-bit (and the same with -m32 for 32-bit; the i386
// runtimes come from libclang-rt-14-dev), on one line:
//   clang++ -std=c++17 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I.
//     fuzz/dds_reader_fuzzer.cpp dds/*.cpp graphics/software_backend.cpp
//     graphics/standard_platform.cpp graphics/global_memory.cpp -o dds_reader_fuzzer
// Run with the fixtures as the seed corpus:
//   ./dds_reader_fuzzer -max_len=65536 corpus/ tests/fixtures/dds tests/fixtures/generated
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
    uint64_t toLoad = 0;
    if (brellin::graphics::DdsBytesToLoad(data, headSize, size, &toLoad) == kOk) Require(toLoad <= size);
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
