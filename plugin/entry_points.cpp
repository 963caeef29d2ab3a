// The exported entry points. Each makes its cheap checks and hands the work on; none lets an
// exception reach the host.
//
// The checks are the same everywhere: a handle without a surface answers -7 in the information
// calls and -6 in the decodes; any other pointer the call reads or writes through, when null,
// answers -6. A refused call does nothing else. Closing and stopping a null handle do nothing
// and answer 0; the calls with fixed answers look at nothing.
#include <cstring>

#include "abi/entry_points.h"
#include "abi/status_code.h"
#include "decode/page_decode.h"
#include "decode/scaled_decode.h"
#include "graphics/dds_surface.h"
#include "graphics/display_context.h"
#include "image/open_image.h"
#include "plugin/about_dialog.h"
#include "plugin/error_messages.h"
#include "plugin/identity.h"
#include "plugin/module_instance.h"
#include "plugin/refusal_log.h"

using brellin::ImageHandle;

namespace {

// Nothing inside is meant to throw; this keeps a surprise from unwinding into the host.
template <typename Work>
int32_t Guarded(int32_t failure, Work work) {
  try {
    return work();
  } catch (...) {
    return failure;
  }
}

ImageHandle* AsHandle(void* handle) { return static_cast<ImageHandle*>(handle); }

bool HasSurface(void* handle) { return handle != nullptr && AsHandle(handle)->surface != nullptr; }

// True when the host gave every one of the pointers.
template <typename... Pointers>
bool Given(const Pointers*... pointers) {
  return ((pointers != nullptr) && ...);
}

}  // namespace

BRELLIN_API IDP_Init(brellin::InitRecord* record) {
  if (!Given(record)) return brellin::ImageError;
  brellin::FillInitRecord(record);
  brellin::SetFormatId(brellin::kDdsFormatId);
  return Guarded(brellin::InitFailed, [] {
    return brellin::graphics::InitDisplayContext(brellin::ModuleInstance()) ? brellin::Ok : brellin::InitFailed;
  });
}

BRELLIN_API IDP_Free() {
  return Guarded(brellin::Ok, [] {
    brellin::graphics::FreeDisplayContext();
    return brellin::Ok;
  });
}

BRELLIN_API IDP_GetPlugInInfo(brellin::PluginInfo** info) {
  if (!Given(info)) return brellin::ImageError;
  *info = brellin::RefillPluginInfo();
  return brellin::Ok;
}

// A null window is the desktop: the box then has no owner.
BRELLIN_API IDP_ShowPlugInDialog(void* hostWindow) {
  return Guarded(brellin::Ok, [hostWindow] {
    brellin::ShowAboutDialog(hostWindow);
    return brellin::Ok;
  });
}

// The buffer is needed only for a code that has a message.
BRELLIN_API IDP_GetError(int32_t code, char* buffer, uint32_t) {
  const char* message = brellin::ErrorMessage(code);
  if (message == nullptr) return brellin::NoMessage;
  if (!Given(buffer)) return brellin::ImageError;
  std::strcpy(buffer, message);
  return brellin::Ok;
}

BRELLIN_API IDP_OpenImage(const brellin::OpenRequest* request, void** handle) {
  if (!Given(request, handle)) return brellin::ImageError;
  return Guarded(brellin::ImageError, [request, handle] {
    ImageHandle* opened = nullptr;
    brellin::graphics::ForgetRefusal();
    const int32_t status = brellin::OpenImage(request, &opened);
    if (status == brellin::Ok) {
      *handle = opened;
    } else if (const brellin::dds::Status refusal = brellin::graphics::LastRefusal(); !refusal.ok()) {
      const bool fromBuffer = request->data != nullptr && request->dataSize != 0;
      brellin::LogRefusal(fromBuffer ? nullptr : request->path, refusal);
    }
    return status;
  });
}

BRELLIN_API IDP_CloseImage(void* handle) {
  if (handle != nullptr) brellin::CloseImage(AsHandle(handle));
  return brellin::Ok;
}

BRELLIN_API IDP_GetImageInfo(void* handle, brellin::ImageInfo* info) {
  if (!HasSurface(handle)) return brellin::NoSurface;
  if (!Given(info)) return brellin::ImageError;
  brellin::FillImageInfo(*AsHandle(handle), brellin::CurrentFormatId(), info);
  return brellin::Ok;
}

BRELLIN_API IDP_GetPageInfo(void* handle, uint32_t, brellin::PageInfo* info) {
  if (!HasSurface(handle)) return brellin::NoSurface;
  if (!Given(info)) return brellin::ImageError;
  brellin::FillPageInfo(*AsHandle(handle), info);
  return brellin::Ok;
}

BRELLIN_API IDP_IsAutoRotated(uint32_t) { return brellin::Ok; }

BRELLIN_API IDP_PageDecode(void* handle, const brellin::DecodeRequest* request, brellin::DecodeResult* result) {
  if (!HasSurface(handle) || !Given(request, result)) return brellin::ImageError;
  return Guarded(brellin::ImageError, [handle, request, result] {
    return brellin::DecodePage(*AsHandle(handle), *request, result) ? brellin::Ok : brellin::ImageError;
  });
}

BRELLIN_API IDP_PageDecodeStart(void* handle, const brellin::DecodeRequest* request, brellin::ScaledDecodeInfo* info) {
  if (!HasSurface(handle) || !Given(request, info)) return brellin::ImageError;
  return Guarded(brellin::ImageError, [handle, request, info] {
    return brellin::StartScaledDecode(AsHandle(handle), *request, info) ? brellin::Ok : brellin::ImageError;
  });
}

BRELLIN_API IDP_PageDecodeStep(void* handle, brellin::LineRecord* line) {
  if (!HasSurface(handle) || !Given(line)) return brellin::ImageError;
  return brellin::NextScaledLine(AsHandle(handle), line) ? brellin::Ok : brellin::ImageError;
}

BRELLIN_API IDP_PageDecodeStop(void* handle) {
  if (HasSurface(handle)) brellin::StopScaledDecode(AsHandle(handle));
  return brellin::Ok;
}

BRELLIN_API IDP_Help(uint32_t, uint32_t, uint32_t) { return brellin::Ok; }
BRELLIN_API IDP_CreateView(uint32_t) { return brellin::Ok; }
BRELLIN_API IDP_PreTranslateMessage(uint32_t, uint32_t) { return brellin::Ok; }
BRELLIN_API IDP_ErrorHandler(uint32_t) { return brellin::Ok; }
BRELLIN_API IDP_FormatInfoChanged(uint32_t) { return brellin::Ok; }
BRELLIN_API IDP_GetMetadataList(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) { return brellin::Ok; }

// The identifiers are written only for the plug-in's own format; for any other the count is 0.
BRELLIN_API IDP_GetSupportedMetadata(uint32_t formatId, int32_t* count, const void** identifiers) {
  const void* identifier = brellin::MetadataIdentifierFor(formatId);
  if (!Given(count) || (identifier != nullptr && !Given(identifiers))) return brellin::ImageError;
  *count = identifier != nullptr ? 1 : 0;
  if (identifier != nullptr) *identifiers = identifier;
  return brellin::Ok;
}
