#include "desktop/picture_output.h"

#include <utility>

#include "desktop/exr_writer.h"

namespace brellin::desktop {

namespace {

// The bits a PNG sample gets: as asked, else 16 for formats of more than 8 bits a channel.
uint32_t DepthFor(const FormatTraits& traits, const OutputRequest& request) {
  if (ChangesPixels(request.pixels)) return 8;
  return request.depth != 0 ? request.depth : traits.wide ? 16 : 8;
}

bool NeedsFloats(const FormatTraits& traits, const OutputRequest& request) {
  return request.type == OutputType::kExr || DepthFor(traits, request) == 16;
}

}  // namespace

uint64_t DecodedBytes(const dds::SubresourceRange& range, const Texture& texture, const OutputRequest& request) {
  if (ChangesPixels(request.pixels)) return DecodedBytes(request.pixels, range.width, range.height) * 2;
  const uint64_t pixels = uint64_t{range.width} * range.height;
  return pixels * (NeedsFloats(TraitsOf(texture.info().format), request) ? 16 : 4) * 2;
}

bool EncodeSubresource(const Texture& texture, const dds::Subresource& which, const OutputRequest& request,
                       EncodedOutput* output, std::string* reason) {
  const dds::TextureInfo& info = texture.info();
  const FormatTraits traits = TraitsOf(info.format);
  output->type_ = request.type;
  output->level_ = request.level;
  DecodedImage& decoded = output->decoded_;
  if (NeedsFloats(traits, request)) {
    if (!texture.DecodeFloats(which, &decoded.rgbaFloat, &decoded.width, &decoded.height, reason)) return false;
  } else {
    Picture picture;
    if (!DecodeConverted(texture, which, request.pixels, &picture, reason)) return false;
    decoded.width = picture.width;
    decoded.height = picture.height;
    decoded.rgba8 = std::move(picture.rgba);
  }
  const uint32_t channels = ChooseChannels(decoded, traits, request.keepAlpha && texture.hasAlpha());
  output->comment_ = std::string("DDS ") + dds::FormatName(info.format) + ", " + request.label;
  if (request.type == OutputType::kExr) {
    output->alpha_ = channels % 2 == 0;
    return true;
  }
  LayOutPng(&decoded, channels, DepthFor(traits, request), &output->png_);
  output->png_.image.srgb = dds::IsSrgb(info.format);
  output->png_.image.text.push_back({"Source", output->comment_});
  decoded = DecodedImage{};  // laid out: its pixels are no longer needed
  return true;
}

bool EncodedOutput::Write(FILE* out, std::string* reason) const {
  if (type_ == OutputType::kExr) return WriteExr(decoded_, alpha_, comment_, out, reason);
  return WritePng(png_.image, level_, out, reason);
}

}  // namespace brellin::desktop
