// The export shapes as macros: each HLMK_ROW_* turns one row of an export
// table into an exported function that calls its shape on the context.
// Include, then include a row file, then helmark/helmark_rows_undef.inc.
#pragma once
#include <cstdint>

#include "control_client.h"
#include "helmark/helmark.h"

namespace helmark {

// Every code a row sends must be one the host's catalogue knows.
template <uint32_t Code>
constexpr uint32_t Known() {
  // The code is a template argument, so a row whose code is no simulator control, state input or
  // device command stops the build, and the exported function needs no check of it at run time.
  static_assert(IsKnownCommand(Code), "the code is not a command of the catalogue");
  return Code;
}

// Derives the HardwareDataType from the command code itself, so a row cannot pair one device's
// command with another device's state block. TypeOfCommandCode answers 0 for a code that is no
// device command or whose group has no table row, and the assert turns that 0 into a build error.
template <uint32_t Code>
constexpr uint32_t DeviceType() {
  constexpr uint32_t type = TypeOfCommandCode(Code);
  static_assert(type != 0, "the code's group is no cockpit device");
  return type;
}

// Enter and quit rows send the device's own calibrate-mode item.
template <uint32_t Code>
constexpr uint32_t CalibrateModeDeviceType() {
  // CommonCodeOf rebuilds the calibrate-mode code from the group in Code and the device's layout,
  // so equality proves the item as well as the class. Another command of the same device fails
  // here even if the catalogue knows it.
  static_assert(CommonCodeOf(Code, codes::CommonCommand::CalibrateMode) == Code,
                "the code is not the device's calibrate-mode item");
  return DeviceType<Code>();
}

// The device comes from PointCode and ResetCode is compared with that device's own reset item, so
// a row cannot mix the reset of one device with a point of another.
template <uint32_t ResetCode, uint32_t PointCode>
constexpr uint32_t PointDeviceType() {
  static_assert(ResetCodeOf(PointCode) == ResetCode, "the reset code is not the device's reset item");
  // Called only to trigger its static_assert; the returned code is dropped.
  Known<PointCode>();
  return DeviceType<PointCode>();
}

// Wait rows have no code to derive a type from, so they name it directly. The check matters
// because StateTable::Block indexes by type - 1001 without a bounds test: the table has 39
// entries, and 1040 would give index 39, one past the last.
template <uint32_t Type>
constexpr uint32_t CheckedType() {
  static_assert(BlockBytesOf(Type) != 0, "no state block for this HardwareDataType");
  return Type;
}

// For a 222-byte block, offset 220 with length 2 ends at 222 and fits, while length 3 fails. A
// type without a block counts as 0 bytes. The result is true so that HLMK_ROW_CLEAR can call this
// inside its own static_assert.
template <uint32_t Type, uint32_t Offset, uint32_t Length>
constexpr bool ClearFits() {
  static_assert(Offset + Length <= BlockBytesOf(Type), "clear runs past the block");
  return true;
}

}  // namespace helmark

// Must stand before the first use of the handle. HLMK_Close nulls the caller's handle, so a later
// call through the same variable ends here with 87. The row supplies the closing semicolon.
#define HLMK_GUARD(h) \
  if ((h) == nullptr) return ::helmark::kErrInvalidParam

#define HLMK_ROW_SEND(name, code)                    \
  FTD_API int HLMK_##name(ControlClient* handle) {   \
    HLMK_GUARD(handle);                              \
    return handle->Send(::helmark::Known<code>(), 0);                    \
  }
// The value is fixed by the row and absent from the signature, so changing it alters what existing
// callers send without their being rebuilt.
#define HLMK_ROW_SEND_CONST(name, code, value)       \
  FTD_API int HLMK_##name(ControlClient* handle) {   \
    HLMK_GUARD(handle);                              \
    return handle->Send(::helmark::Known<code>(), value);                \
  }
// The parameter type sets the range, and the value is zero-extended: 255 goes out as 0x000000FF.
#define HLMK_ROW_SEND_U8(name, code)                                \
  FTD_API int HLMK_##name(ControlClient* handle, uint8_t value) {   \
    HLMK_GUARD(handle);                                             \
    return handle->Send(::helmark::Known<code>(), value);                               \
  }
#define HLMK_ROW_SEND_U16(name, code)                               \
  FTD_API int HLMK_##name(ControlClient* handle, uint16_t value) {  \
    HLMK_GUARD(handle);                                             \
    return handle->Send(::helmark::Known<code>(), value);                               \
  }
// Widened with its sign before it becomes unsigned: -2 goes out as 0xFFFFFFFE, where the U16 shape
// would send 0x0000FFFE.
#define HLMK_ROW_SEND_S16(name, code)                                                    \
  FTD_API int HLMK_##name(ControlClient* handle, int16_t value) {                        \
    HLMK_GUARD(handle);                                                                  \
    return handle->Send(::helmark::Known<code>(), static_cast<uint32_t>(static_cast<int32_t>(value)));       \
  }
#define HLMK_ROW_SEND_U32(name, code)                               \
  FTD_API int HLMK_##name(ControlClient* handle, uint32_t value) {  \
    HLMK_GUARD(handle);                                             \
    return handle->Send(::helmark::Known<code>(), value);                               \
  }
// Any nonzero flag picks the first code. Both codes are checked at build time although a call
// sends just one of them.
#define HLMK_ROW_SEND_PICK(name, codeIfSet, codeIfClear)                \
  FTD_API int HLMK_##name(ControlClient* handle, int flag) {            \
    HLMK_GUARD(handle);                                                 \
    return handle->Send(flag != 0 ? ::helmark::Known<codeIfSet>() : ::helmark::Known<codeIfClear>(), 0);   \
  }
// The code is passed on without Known because deriving the type has already compared it with the
// device's calibrate-mode item.
#define HLMK_ROW_ENTER(name, code)                                               \
  FTD_API int HLMK_##name(ControlClient* handle, int timeout) {                   \
    HLMK_GUARD(handle);                                                          \
    return handle->EnterCalibrateMode(::helmark::CalibrateModeDeviceType<code>(), code, timeout);        \
  }
// Takes the same code as the enter row of the device; the direction lies only in the method
// called, so swapping the two macros would still compile.
#define HLMK_ROW_QUIT(name, code)                                                \
  FTD_API int HLMK_##name(ControlClient* handle, int timeout) {                   \
    HLMK_GUARD(handle);                                                          \
    return handle->QuitCalibrateMode(::helmark::CalibrateModeDeviceType<code>(), code, timeout);         \
  }
#define HLMK_ROW_WAIT_CLEARED(name, type)                                  \
  FTD_API int HLMK_##name(ControlClient* handle, int timeout) {             \
    HLMK_GUARD(handle);                                                    \
    return handle->WaitResponseCleared(::helmark::CheckedType<type>(), timeout);      \
  }
#define HLMK_ROW_WAIT_SET(name, type)                                      \
  FTD_API int HLMK_##name(ControlClient* handle, int timeout) {             \
    HLMK_GUARD(handle);                                                    \
    return handle->WaitResponseSet(::helmark::CheckedType<type>(), timeout);          \
  }
// The export takes timeout, response, point, but CalibratePoint takes the value ahead of the
// timeout. Keep the reordering when editing: both are integers, so a swap would compile silently.
#define HLMK_ROW_POINT_U8(name, resetCode, pointCode)                                                   \
  FTD_API int HLMK_##name(ControlClient* handle, int timeout, uint8_t* response, uint8_t point) {       \
    HLMK_GUARD(handle);                                                                                 \
    return handle->CalibratePoint(::helmark::PointDeviceType<resetCode, pointCode>(), resetCode, pointCode, point, \
                                  timeout, response);                                                   \
  }
#define HLMK_ROW_POINT_CONST(name, resetCode, pointCode, value)                                         \
  FTD_API int HLMK_##name(ControlClient* handle, int timeout, uint8_t* response) {                      \
    HLMK_GUARD(handle);                                                                                 \
    return handle->CalibratePoint(::helmark::PointDeviceType<resetCode, pointCode>(), resetCode, pointCode, value, \
                                  timeout, response);                                                   \
  }
// The column is a constant of the row and has to be 0 or 1, matching the two columns of
// kEltHobbsCodes.
#define HLMK_ROW_BROADCAST(name, column)                            \
  FTD_API int HLMK_##name(ControlClient* handle, uint32_t value) {  \
    static_assert((column) == 0 || (column) == 1);                  \
    HLMK_GUARD(handle);                                             \
    return handle->Broadcast(column, value);                        \
  }
// The breaker id is known only at run time, so no build-time check is possible here and
// TripBreaker receives it as given.
#define HLMK_ROW_TRIP(name)                                         \
  FTD_API int HLMK_##name(ControlClient* handle, int breakerId) {   \
    HLMK_GUARD(handle);                                             \
    return handle->TripBreaker(breakerId);                          \
  }
// Type, offset and length are all constants of the row, so the range is proved at build time and
// the caller can influence none of them.
#define HLMK_ROW_CLEAR(name, type, offset, length)                  \
  FTD_API int HLMK_##name(ControlClient* handle) {                  \
    static_assert(::helmark::ClearFits<type, offset, length>());               \
    HLMK_GUARD(handle);                                             \
    return handle->ClearBytes(type, offset, length);                \
  }
// Answers 0 for a null handle instead of using HLMK_GUARD, because the return value is the status
// itself and 87 would read as a nonzero status.
#define HLMK_ROW_GET(name, getter)                                  \
  FTD_API int HLMK_##name(ControlClient* handle) {                  \
    if (handle == nullptr) return 0;                                \
    return handle->getter();                                        \
  }
// The data leaves through out, which frees the return value for an error code, so the guard's 87
// is unambiguous here. The row's outType has to match the getter's pointer, such as uint16_t for
// FaultData.
#define HLMK_ROW_GET_INTO(name, outType, getter)                        \
  FTD_API int HLMK_##name(ControlClient* handle, outType* out) {        \
    HLMK_GUARD(handle);                                                 \
    return handle->getter(out);                                         \
  }
// An export whose command the host does not have yet: sends nothing and
// answers 50 (not supported).
#define HLMK_ROW_UNSUPPORTED(name, argType)                          \
  FTD_API int HLMK_##name(ControlClient* handle, argType value) {    \
    HLMK_GUARD(handle);                                              \
    return ::helmark::kErrNotSupported;                              \
  }
