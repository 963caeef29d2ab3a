// The 21 exported entry points, as the plug-in defines them and the host calls them.
#pragma once

#include <cstdint>

#include "abi/host_records.h"

#if defined(_WIN32)
// Under stdcall the called function removes its own arguments from the stack, so the number and
// size of parameters belong to the interface. Parameters that are unnamed or called unused still
// have to be declared: IDP_GetError, for example, clears three 4-byte arguments, 12 bytes, and
// dropping the last would leave the stack 4 bytes off after the call.
#define BRELLIN_CALL __stdcall
#define BRELLIN_EXPORT
#else
#define BRELLIN_CALL __attribute__((stdcall))
#define BRELLIN_EXPORT __attribute__((visibility("default")))
#endif

#define BRELLIN_API extern "C" BRELLIN_EXPORT int32_t BRELLIN_CALL

// Ordinals 1 to 21, in this order.
BRELLIN_API IDP_Init(brellin::InitRecord* record);
BRELLIN_API IDP_Free();
BRELLIN_API IDP_GetPlugInInfo(brellin::PluginInfo** info);
BRELLIN_API IDP_ShowPlugInDialog(void* hostWindow);
BRELLIN_API IDP_GetError(int32_t code, char* buffer, uint32_t unused);
BRELLIN_API IDP_OpenImage(const brellin::OpenRequest* request, void** handle);
BRELLIN_API IDP_CloseImage(void* handle);
BRELLIN_API IDP_GetImageInfo(void* handle, brellin::ImageInfo* info);
BRELLIN_API IDP_GetPageInfo(void* handle, uint32_t unused, brellin::PageInfo* info);
BRELLIN_API IDP_IsAutoRotated(uint32_t unused);
BRELLIN_API IDP_PageDecode(void* handle, const brellin::DecodeRequest* request, brellin::DecodeResult* result);
// ScaledDecodeInfo has no pixel pointer, unlike the DecodeResult of IDP_PageDecode; pixels come
// through the linePixels of the record that IDP_PageDecodeStep takes.
BRELLIN_API IDP_PageDecodeStart(void* handle, const brellin::DecodeRequest* request, brellin::ScaledDecodeInfo* info);
BRELLIN_API IDP_PageDecodeStep(void* handle, brellin::LineRecord* line);
BRELLIN_API IDP_PageDecodeStop(void* handle);
BRELLIN_API IDP_Help(uint32_t, uint32_t, uint32_t);
BRELLIN_API IDP_CreateView(uint32_t);
BRELLIN_API IDP_PreTranslateMessage(uint32_t, uint32_t);
BRELLIN_API IDP_ErrorHandler(uint32_t);
BRELLIN_API IDP_FormatInfoChanged(uint32_t);
BRELLIN_API IDP_GetMetadataList(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
BRELLIN_API IDP_GetSupportedMetadata(uint32_t formatId, int32_t* count, const void** identifiers);
