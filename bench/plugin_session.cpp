/*
 * Wraps the plug-in's function table in calls that build the request records and hand back the
 * status. Start has to succeed before the other calls are used. Requests begin zero-filled, so a
 * call sets just the fields it needs. The session keeps no list of open images, so callers close
 * the handles they were given.
 */
#include "bench/plugin_session.h"

#include "bench/terminal_text.h"

namespace bench {

PluginSession::~PluginSession() {
  // Members are destroyed after this body, so Free still goes through plugin_ while it exists. It
  // is skipped when Init never succeeded.
  if (initialised_) api().Free();
}

bool PluginSession::Start(const std::string& path, std::string* error) {
  if (!plugin_.Load(path, error)) return false;
  brellin::InitRecord record{};
  const int32_t status = api().Init(&record);
  if (status != 0) {
    *error = "IDP_Init failed: " + Describe(status);
    return false;
  }
  initialised_ = true;
  return true;
}

int32_t PluginSession::OpenFromMemory(const std::vector<uint8_t>& bytes, void** handle) const {
  brellin::OpenRequest request{};
  // The request points at the caller's buffer, which must therefore stay unchanged at least until
  // the call returns. The size field has 32 bits.
  request.data = bytes.data();
  request.dataSize = uint32_t(bytes.size());
  *handle = nullptr;
  return api().OpenImage(&request, handle);
}

int32_t PluginSession::OpenFromPath(const std::string& path, void** handle) const {
  brellin::OpenRequest request{};
  request.path = path.c_str();
  *handle = nullptr;
  return api().OpenImage(&request, handle);
}

void PluginSession::Close(void* handle) const {
  if (handle != nullptr) api().CloseImage(handle);
}

bool PluginSession::ImageSize(void* handle, int32_t* width, int32_t* height) const {
  brellin::ImageInfo info{};
  // On failure width and height are left as they were, so callers set them beforehand.
  if (api().GetImageInfo(handle, &info) != 0) return false;
  *width = info.width;
  *height = info.height;
  return true;
}

int32_t PluginSession::DecodePage(void* handle, const brellin::HostRect* crop, void** dib) const {
  brellin::DecodeRequest request{};
  if (crop != nullptr) {
    request.cropFlag = 1;
    request.cropRect = *crop;
  }
  brellin::DecodeResult result{};
  const int32_t status = api().PageDecode(handle, &request, &result);
  *dib = result.dib;
  return status;
}

int32_t PluginSession::ScaledDecode(void* handle, const brellin::HostRect* crop, int32_t targetWidth,
                                    int32_t targetHeight, uint32_t* checksum) const {
  brellin::DecodeRequest request{};
  if (crop != nullptr) {
    request.cropFlag = 1;
    request.cropRect = *crop;
  }
  request.targetWidth = targetWidth;
  request.targetHeight = targetHeight;
  brellin::ScaledDecodeInfo info{};
  int32_t status = api().PageDecodeStart(handle, &request, &info);
  // One step for each target line, ending at the first that fails.
  for (int32_t line = 0; status == 0 && line < targetHeight; ++line) {
    brellin::LineRecord record{};
    status = api().PageDecodeStep(handle, &record);
    // Adds to what the caller passed in, so the sum carries on over repeated calls.
    if (status == 0 && record.linePixels != nullptr) *checksum += record.linePixels[0];
  }
  // Stop runs even after a failed start or step, and the earlier failure is the one answered.
  const int32_t stopStatus = api().PageDecodeStop(handle);
  return status != 0 ? status : stopStatus;
}

std::string PluginSession::Describe(int32_t status) const {
  std::string text;
  // When the message cannot be converted, the bare number is given, such as "status 5".
  if (!Cp936ToUtf8(host::DescribeStatus(api(), status), &text)) return "status " + std::to_string(status);
  return text;
}

}  // namespace bench
