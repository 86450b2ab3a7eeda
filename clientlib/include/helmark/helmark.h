// Helmark: the client control library. One connection to a host server per
// handle: reconnects every 2000 ms, subscribes to the host's reports after
// every connect, keeps the connection alive, sends one command per export and
// keeps a state table filled from the host's reports.
//
// Every export that takes a handle takes the connection's own lock for its
// work. Results are Win32 error numbers: 0 done, 50 not supported, 87
// invalid argument, 258 the device did not answer in time, 1167 the
// breaker's panel is not online, 2250 not connected (nothing sent), or the
// network client's send result (54: its send ring is full).
#pragma once
#include <stdint.h>

#include "platform/export.h"

#ifdef __cplusplus
namespace plat {
class Event;
}
// The caller's connect event: a plat::Event that the caller owns (a manual
// reset event is the natural choice). The library sets it on every connect
// and resets it at open, on every failed connect attempt and on every
// disconnect. Null or HLMK_NO_EVENT means no event.
typedef plat::Event* HLMK_EVENT;
#else
typedef void* HLMK_EVENT;
#endif
// The second "no event" value, as callers used to pass an invalid handle.
#define HLMK_NO_EVENT ((HLMK_EVENT)(intptr_t)-1)

// One connection context; callers see only the pointer.
typedef struct ControlClient ControlClient;

// Interface version 1.3.4.0, one byte per part.
#define HLMK_INTERFACE_VERSION 0x01030400u

// Called when the host speaks a protocol version this library does not
// accept, with the message text and its caption. The default writes one
// line "<caption>: <text>" to standard output and ends the process with
// exit code -1. A program with a window may show the text itself; the
// library goes on (ignoring the host's version) when the hook returns.
typedef void (*HLMK_ProtocolMismatchFn)(const char* text, const char* caption, void* user);

FTD_API uint32_t HLMK_DllVersion(void);

// Allocates a context, stores it in *handle and starts connecting in the
// background. On a non-zero result the context is freed again and *handle
// is 0.
FTD_API int HLMK_Open(ControlClient** handle, const char* hostIp, int port, HLMK_EVENT connectEvent);
// Stops the reconnect thread, closes the connection, frees the context and
// sets *handle to 0. A null pointer or a *handle of 0 does nothing.
FTD_API void HLMK_Close(ControlClient** handle);

// Copies the state block that `type` (HardwareDataType 1001-1039) selects:
// the whole buffer is zero-filled, then the block copied to its start.
// 87 for a null buffer, a length of 0, an unknown type or a length below the
// block's size.
FTD_API int HLMK_GetHardwareData(ControlClient* handle, int type, void* buffer, unsigned int length);

// Replaces the protocol version hook for the whole process (null restores
// the default).
FTD_API void HLMK_SetProtocolMismatchHook(HLMK_ProtocolMismatchFn hook, void* user);

// The command exports, one per row of the export table. Each row names its
// shape; the shapes and their arguments after the handle:
//   send             (none); Value 0 or the row's constant
//   send u8/u16/s16/u32  (value); Value cut to the width (s16 sign-extended)
//   send-pick        (int flag); first code when flag != 0, else the second
//   enter, quit      (int timeout): send calibrate mode 1/0, then poll the
//                    calibrate-mode bit every 1 ms, timeout + 1 looks
//   wait-cleared, wait-set (int timeout): poll the response byte every 1 ms,
//                    up to timeout polls (0: no wait)
//   point            (int timeout, uint8_t* response[, uint8_t point]):
//                    reset, wait-cleared, point, wait-set, copy the answer
//   broadcast        (uint32_t value) to every panel that may carry the unit
//   trip             (int breakerId): 2000-2034 the C172 breaker panel's
//                    breakers, 3000-3044 the DA42NG cockpit's; each needs
//                    its own panel online
//   clear            (none): zeroes bytes of the state table
//   get              (none) or (out pointer)
//   unsupported      (value): a command the host does not have yet; sends
//                    nothing and returns 50
// A negative timeout is refused with 87.
#define HLMK_ROW_SEND(name, code) FTD_API int HLMK_##name(ControlClient* handle);
#define HLMK_ROW_SEND_CONST(name, code, value) FTD_API int HLMK_##name(ControlClient* handle);
#define HLMK_ROW_SEND_U8(name, code) FTD_API int HLMK_##name(ControlClient* handle, uint8_t value);
#define HLMK_ROW_SEND_U16(name, code) FTD_API int HLMK_##name(ControlClient* handle, uint16_t value);
#define HLMK_ROW_SEND_S16(name, code) FTD_API int HLMK_##name(ControlClient* handle, int16_t value);
#define HLMK_ROW_SEND_U32(name, code) FTD_API int HLMK_##name(ControlClient* handle, uint32_t value);
#define HLMK_ROW_SEND_PICK(name, codeIfSet, codeIfClear) FTD_API int HLMK_##name(ControlClient* handle, int flag);
#define HLMK_ROW_ENTER(name, code) FTD_API int HLMK_##name(ControlClient* handle, int timeout);
#define HLMK_ROW_QUIT(name, code) FTD_API int HLMK_##name(ControlClient* handle, int timeout);
#define HLMK_ROW_WAIT_CLEARED(name, type) FTD_API int HLMK_##name(ControlClient* handle, int timeout);
#define HLMK_ROW_WAIT_SET(name, type) FTD_API int HLMK_##name(ControlClient* handle, int timeout);
#define HLMK_ROW_POINT_U8(name, resetCode, pointCode) \
  FTD_API int HLMK_##name(ControlClient* handle, int timeout, uint8_t* response, uint8_t point);
#define HLMK_ROW_POINT_CONST(name, resetCode, pointCode, value) \
  FTD_API int HLMK_##name(ControlClient* handle, int timeout, uint8_t* response);
#define HLMK_ROW_BROADCAST(name, column) FTD_API int HLMK_##name(ControlClient* handle, uint32_t value);
#define HLMK_ROW_TRIP(name) FTD_API int HLMK_##name(ControlClient* handle, int breakerId);
#define HLMK_ROW_CLEAR(name, type, offset, length) FTD_API int HLMK_##name(ControlClient* handle);
#define HLMK_ROW_GET(name, getter) FTD_API int HLMK_##name(ControlClient* handle);
#define HLMK_ROW_GET_INTO(name, outType, getter) FTD_API int HLMK_##name(ControlClient* handle, outType* out);
#define HLMK_ROW_UNSUPPORTED(name, argType) FTD_API int HLMK_##name(ControlClient* handle, argType value);
#include "helmark/helmark_rows.inc"
#include "helmark/helmark_rows_undef.inc"
