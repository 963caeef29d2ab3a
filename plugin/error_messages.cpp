#include "plugin/error_messages.h"

namespace brellin {

namespace {

// Slot of a code is code + 999. The texts are code page 936 bytes, handed out unconverted.
constexpr int kSlotSize = 64;
const char ErrorMessageTable[3][kSlotSize] = {
    // -999 "插件初始化显示设备失败": the plug-in failed to initialise the display device
    "\xb2\xe5\xbc\xfe\xb3\xf5\xca\xbc\xbb\xaf\xcf\xd4\xca\xbe\xc9\xe8\xb1\xb8\xca\xa7\xb0\xdc",
    // -998 "插件还未初始化": the plug-in has not been initialised yet
    "\xb2\xe5\xbc\xfe\xbb\xb9\xce\xb4\xb3\xf5\xca\xbc\xbb\xaf",
    // -997 "显示设备出错": display device error
    "\xcf\xd4\xca\xbe\xc9\xe8\xb1\xb8\xb3\xf6\xb4\xed",
};

}  // namespace

const char* ErrorMessage(int32_t code) {
  const uint32_t slot = static_cast<uint32_t>(code) + 999u;
  return slot <= 2 ? ErrorMessageTable[slot] : nullptr;
}

}  // namespace brellin
