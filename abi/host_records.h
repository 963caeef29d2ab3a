// The records the host and the plug-in exchange. Their byte offsets are part of the interface
// and are checked below.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brellin {

// The right and bottom edges lie just outside the rectangle, so a width is right minus left. Its
// 16 bytes are embedded in other records, where a new field would move whatever follows: cropRect
// at 8 puts targetWidth at 24.
struct HostRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct InitRecord {
  int32_t first;           // written 1
  char makerTag[40];
  char description[64];    // the host's width; it provides room for our text
};

// Declared ahead because PluginInfo needs no more than a pointer to it.
struct FormatEntry;

struct PluginInfo {
  int32_t first;           // never written
  int32_t value100;
  char pluginName[40];
  int32_t iconGroupId;
  int32_t formatCount;
  FormatEntry* formats;
};

// The fields fill the record without padding: 4 + 4 + 40 + 8 + 4 + 8 + 4 + 4 + 4 = 80 bytes. Each
// 8-byte extension array has room for seven characters and a terminating zero.
struct FormatEntry {
  int32_t value16;
  uint32_t formatId;
  char formatName[40];
  char extension[8];
  const char* extensionText;
  char extensionCopy[8];
  uint32_t flags;
  int32_t iconGroupId;
  const char* mimeType;
};

struct OpenRequest {
  uint32_t unused;
  const char* path;
  const void* data;
  uint32_t dataSize;
};

struct ImageInfo {
  uint32_t unused;
  uint32_t formatId;
  int32_t width;
  int32_t height;
  int32_t bitCount;
  int32_t one;
  int32_t alsoOne;
};

struct PageInfo {
  uint32_t unused;
  int32_t width;
  int32_t height;
  int32_t bitCount;
  int32_t one;
};

struct DecodeRequest {
  int32_t cropFlag;
  uint32_t unused;
  HostRect cropRect;
  int32_t targetWidth;
  int32_t targetHeight;
};

struct DecodeResult {
  uint32_t unused0;
  void* dib;
  uint32_t unused8;
  HostRect decodedRect;
};

struct ScaledDecodeInfo {
  int32_t one;
  HostRect decodedRect;
  int32_t targetWidth;
  int32_t targetHeight;
  int32_t bitCount;
};

// The line index and count are held twice, at offsets 24 and 28 and again at 32 and 36, which
// makes the record 40 bytes long.
struct LineRecord {
  int32_t zero;
  HostRect outputRect;
  const uint8_t* linePixels;
  int32_t lineIndex;
  int32_t lineCount;
  int32_t lineIndexRepeated;
  int32_t lineCountRepeated;
};

// The plug-in and its host are 32-bit: every pointer field is 4 bytes.
static_assert(sizeof(void*) == 4, "the host records need a 32-bit build");
// A field that changes size or place stops the build here instead of shifting what the other side
// reads. The tag's 40 bytes follow the 4-byte first field, hence 4 + 40 = 44 for the description.
static_assert(offsetof(InitRecord, makerTag) == 4 && offsetof(InitRecord, description) == 44, "InitRecord");
static_assert(offsetof(PluginInfo, value100) == 4 && offsetof(PluginInfo, pluginName) == 8 &&
                  offsetof(PluginInfo, iconGroupId) == 48 && offsetof(PluginInfo, formatCount) == 52 &&
                  offsetof(PluginInfo, formats) == 56 && sizeof(PluginInfo) == 60,
              "PluginInfo");
// The size is checked as well as the offsets: entries laid end to end are 80 bytes apart, so even
// a field added at the end would misplace each entry after the first.
static_assert(offsetof(FormatEntry, formatId) == 4 && offsetof(FormatEntry, formatName) == 8 &&
                  offsetof(FormatEntry, extension) == 48 && offsetof(FormatEntry, extensionText) == 56 &&
                  offsetof(FormatEntry, extensionCopy) == 60 && offsetof(FormatEntry, flags) == 68 &&
                  offsetof(FormatEntry, iconGroupId) == 72 && offsetof(FormatEntry, mimeType) == 76 &&
                  sizeof(FormatEntry) == 80,
              "FormatEntry");
static_assert(offsetof(OpenRequest, path) == 4 && offsetof(OpenRequest, data) == 8 &&
                  offsetof(OpenRequest, dataSize) == 12,
              "OpenRequest");
static_assert(offsetof(ImageInfo, formatId) == 4 && offsetof(ImageInfo, width) == 8 &&
                  offsetof(ImageInfo, height) == 12 && offsetof(ImageInfo, bitCount) == 16 &&
                  offsetof(ImageInfo, one) == 20 && offsetof(ImageInfo, alsoOne) == 24,
              "ImageInfo");
static_assert(offsetof(PageInfo, width) == 4 && offsetof(PageInfo, height) == 8 &&
                  offsetof(PageInfo, bitCount) == 12 && offsetof(PageInfo, one) == 16,
              "PageInfo");
static_assert(offsetof(DecodeRequest, cropRect) == 8 && offsetof(DecodeRequest, targetWidth) == 24 &&
                  offsetof(DecodeRequest, targetHeight) == 28,
              "DecodeRequest");
static_assert(offsetof(DecodeResult, dib) == 4 && offsetof(DecodeResult, decodedRect) == 12 &&
                  sizeof(DecodeResult) == 28,
              "DecodeResult");
static_assert(offsetof(ScaledDecodeInfo, decodedRect) == 4 && offsetof(ScaledDecodeInfo, targetWidth) == 20 &&
                  offsetof(ScaledDecodeInfo, targetHeight) == 24 && offsetof(ScaledDecodeInfo, bitCount) == 28,
              "ScaledDecodeInfo");
// linePixels starts where the rectangle ends, 4 + 16 = 20, and being a 4-byte pointer puts
// lineIndex at 24.
static_assert(offsetof(LineRecord, outputRect) == 4 && offsetof(LineRecord, linePixels) == 20 &&
                  offsetof(LineRecord, lineIndex) == 24 && offsetof(LineRecord, lineCount) == 28 &&
                  offsetof(LineRecord, lineIndexRepeated) == 32 && offsetof(LineRecord, lineCountRepeated) == 36,
              "LineRecord");

}  // namespace brellin
