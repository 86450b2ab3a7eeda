// The library's exports: the connection exports and one function per row of
// the export table, each a call of its shape.
#include <new>

#include "control_client.h"
#include "helmark/helmark.h"

using namespace helmark;

FTD_API uint32_t HLMK_DllVersion(void) { return HLMK_INTERFACE_VERSION; }

FTD_API int HLMK_Open(ControlClient** handle, const char* hostIp, int port, HLMK_EVENT connectEvent) {
  if (handle == nullptr) return kErrInvalidParam;
  ControlClient* ctx = new (std::nothrow) ControlClient();
  *handle = ctx;
  if (ctx == nullptr) return kErrNoMemory;
  const int r = ctx->Open(hostIp, port, connectEvent);
  if (r != kOk) {
    // Nothing of a failed open stays behind: the handle is 0 and a later
    // HLMK_Close does nothing.
    delete ctx;
    *handle = nullptr;
  }
  return r;
}

FTD_API void HLMK_Close(ControlClient** handle) {
  if (handle == nullptr || *handle == nullptr) return;
  ControlClient* ctx = *handle;
  ctx->Close();
  delete ctx;
  *handle = nullptr;
}

FTD_API int HLMK_GetHardwareData(ControlClient* handle, int type, void* buffer, unsigned int length) {
  if (handle == nullptr) return kErrInvalidParam;
  return handle->CopyDeviceBlock(type, buffer, length);
}

FTD_API void HLMK_SetProtocolMismatchHook(HLMK_ProtocolMismatchFn hook, void* user) {
  SetProtocolMismatchHook(hook, user);
}

#include "export_shapes.h"

#include "helmark/helmark_rows.inc"
#include "helmark/helmark_rows_undef.inc"
