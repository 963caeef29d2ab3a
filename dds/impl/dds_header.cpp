#include "dds/dds_header.h"

#include "dds/impl/byte_order.h"

namespace brellin::dds {

namespace {

// Offsets within the 124-byte header, which starts after the magic.
constexpr size_t kFlagsAt = 4;
constexpr size_t kHeightAt = 8;
constexpr size_t kWidthAt = 12;
constexpr size_t kDepthAt = 20;
constexpr size_t kMipMapCountAt = 24;
constexpr size_t kPixelFormatAt = 72;
constexpr size_t kCapsAt = 104;
constexpr size_t kCaps2At = 108;

PixelFormat ReadPixelFormat(const uint8_t* p) {
  PixelFormat format;
  format.size = LoadLe32(p);
  format.flags = LoadLe32(p + 4);
  format.fourCc = LoadLe32(p + 8);
  format.bitCount = LoadLe32(p + 12);
  format.redMask = LoadLe32(p + 16);
  format.greenMask = LoadLe32(p + 20);
  format.blueMask = LoadLe32(p + 24);
  format.alphaMask = LoadLe32(p + 28);
  return format;
}

}  // namespace

Status ReadContainer(const uint8_t* data, size_t size, Container* container) {
  if (size >= kMagicBytes && LoadLe32(data) != kMagic) return Fail(Outcome::kBadMagic);
  if (size < kMagicBytes + kHeaderBytes) return Fail(Outcome::kHeaderTooShort, kMagicBytes + kHeaderBytes, size);
  const uint8_t* h = data + kMagicBytes;
  Header& header = container->header;
  header.flags = LoadLe32(h + kFlagsAt);
  header.height = LoadLe32(h + kHeightAt);
  header.width = LoadLe32(h + kWidthAt);
  header.depth = LoadLe32(h + kDepthAt);
  header.mipMapCount = LoadLe32(h + kMipMapCountAt);
  header.pixelFormat = ReadPixelFormat(h + kPixelFormatAt);
  header.caps = LoadLe32(h + kCapsAt);
  header.caps2 = LoadLe32(h + kCaps2At);

  container->headersBytes = kMagicBytes + kHeaderBytes;
  // The FourCC counts only with its flag: writers leave "DX10" in the field of legacy headers
  // (gli's L8, A8 and R8G8B8), which the texture library and DirectXTex read by their flags.
  container->hasDx10 = (header.pixelFormat.flags & kPixelFourCc) != 0 && header.pixelFormat.fourCc == kFourCcDx10;
  container->dx10 = Dx10Header{};
  if (container->hasDx10) {
    if (size < kMaxContainerBytes) return Fail(Outcome::kHeaderTooShort, kMaxContainerBytes, size);
    const uint8_t* x = data + kMagicBytes + kHeaderBytes;
    Dx10Header& dx10 = container->dx10;
    dx10.dxgiFormat = LoadLe32(x);
    dx10.resourceDimension = LoadLe32(x + 4);
    dx10.miscFlag = LoadLe32(x + 8);
    dx10.arraySize = LoadLe32(x + 12);
    dx10.miscFlags2 = LoadLe32(x + 16);
    container->headersBytes += kDx10HeaderBytes;
  }
  return kOk;
}

}  // namespace brellin::dds
