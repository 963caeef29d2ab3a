/*
 * Reads a whole file from disk into a new buffer and passes its ownership to the caller's
 * FileBytes, which keeps its old contents on any failure.
 */
#include "graphics/dds/dds_file.h"

#include <cstdio>
#include <new>

#include "graphics/limits.h"

namespace brellin::dds {

namespace {

graphics::HResult ReadFile(const char* path, FileBytes* file) {
  std::FILE* stream = std::fopen(path, "rb");
  if (stream == nullptr) return graphics::kInvalidData;
  // Stays kInvalidData unless a later step changes it, so every failure past this point still
  // reaches the fclose.
  graphics::HResult result = graphics::kInvalidData;
  if (std::fseek(stream, 0, SEEK_END) == 0) {
    // ftell returns -1 on failure; the length > 0 test rejects that and empty files before the
    // unsigned cast.
    long length = std::ftell(stream);
    // A file larger than any image we accept plus its header cannot be one we read.
    if (length > 0 && static_cast<uint64_t>(length) <= kMaxSurfaceBytes + 4096 && std::fseek(stream, 0, SEEK_SET) == 0) {
      size_t size = static_cast<size_t>(length);
      std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]);
      if (bytes == nullptr) {
        result = graphics::kOutOfMemory;
      } else if (std::fread(bytes.get(), 1, size, stream) == size) {
        file->Reset(std::move(bytes), size);
        result = graphics::kOk;
      }
    }
  }
  std::fclose(stream);
  return result;
}

}  // namespace

// Returns the entire file, not a prefix.
graphics::HResult ReadFileHead(const char* path, FileBytes* file) { return ReadFile(path, file); }

graphics::HResult ReadWholeFile(const char* path, FileBytes* file) { return ReadFile(path, file); }

}  // namespace brellin::dds
