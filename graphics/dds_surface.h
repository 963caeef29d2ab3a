// The codec seen from the platform: its information as the image operations report it and the
// decode of an image's first subresource into a whole locked surface, with platform results.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dds/codec.h"
#include "dds/pixel_sink.h"
#include "dds/status.h"
#include "graphics/platform.h"

namespace brellin::graphics {

// The codec's pixel layout of surface format 20, 21 or 22; false for any other.
bool SinkLayoutOf(int32_t format, dds::PixelLayout* layout);

// kOk for ok, kInvalidCall for a bad argument or a surface that does not fit, kInvalidData for
// any file the codec refuses. A refusal is kept as this thread's last (LastRefusal).
HResult ToHResult(const dds::Status& status);

// The codec's reason behind the last refusal ToHResult turned into a platform result on this
// thread since ForgetRefusal (ok when none), so the plug-in's edge can say why it refused an image.
dds::Status LastRefusal();
void ForgetRefusal();

// The codec's information as the image operations report it.
ImageFileInfo ToImageFileInfo(const dds::TextureInfo& image);

// Width and height of the image the plug-in shows (mip level 0 of the first face, slice or item),
// with its depth, mip levels and Direct3D 9 format code (0 when it has none).
HResult ReadDdsImageInfo(const uint8_t* data, size_t size, ImageFileInfo* info);

// The same from a file's first headSize bytes (at least the first 148, or the whole file) and
// its size.
HResult ReadDdsImageInfo(const uint8_t* head, size_t headSize, uint64_t fileSize, ImageFileInfo* info);

// Decodes the image into the whole surface, which must have the image's size and format 20, 21
// or 22. The surface is locked only once everything has been checked, so a refused file leaves
// it untouched.
HResult LoadDdsIntoSurface(Surface* surface, const uint8_t* data, size_t size);

}  // namespace brellin::graphics
