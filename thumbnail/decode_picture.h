// One subresource of a DDS file decoded to RGBA on the band runner, and whether the file's alpha
// means anything: the first step of every thumbnail and conversion.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dds/codec.h"
#include "thumbnail/picture.h"

namespace brellin::thumbnail {

// data holds the file's first size bytes, fileSize is the whole file's; the subresource must lie
// within data. picture is left alone on a refusal.
dds::Status DecodePicture(const uint8_t* data, size_t size, uint64_t fileSize, const dds::Subresource& which,
                          Picture* picture);

// The same into pixels the caller holds, in any of the codec's layouts: sink has the subresource's
// width and height (a host's own picture, such as a GdkPixbuf's). Nothing is written on a refusal.
dds::Status DecodePictureInto(const uint8_t* data, size_t size, uint64_t fileSize, const dds::Subresource& which,
                              const dds::PixelSink& sink);

// The same from the subresource's own bytes, for a reader that skips the levels before it: prefix
// holds the file's headers and any palette (every byte before its first subresource), rows the
// subresource's rowsSize bytes.
dds::Status DecodePictureFromRows(const uint8_t* prefix, size_t prefixSize, uint64_t fileSize,
                                  const dds::Subresource& which, const uint8_t* rows, size_t rowsSize,
                                  Picture* picture);

// The same into pixels the caller holds, as DecodePictureInto.
dds::Status DecodePictureFromRowsInto(const uint8_t* prefix, size_t prefixSize, uint64_t fileSize,
                                      const dds::Subresource& which, const uint8_t* rows, size_t rowsSize,
                                      const dds::PixelSink& sink);

// The alpha channel carries something: straight, premultiplied or custom.
bool HasAlpha(const dds::TextureInfo& info);

}  // namespace brellin::thumbnail
