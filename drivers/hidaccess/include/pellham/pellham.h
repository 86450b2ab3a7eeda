// Pellham: the HID access library, the system's only door to USB HID devices.
// Finds a device by its product string or by its vendor and product id among
// the present HID interfaces, opens the index-th match for reading and for
// writing, reads and writes whole reports (report-id byte first) with a
// bounded wait, answers the identity of an open device and keeps the code of
// the last failure (one value for the whole process).
//
// Results written 1/0 are 1 on success and 0 on failure, with the reason in
// the last-error code (HidGetLastError). Strings are UTF-16, NUL-terminated.
//
// Backend (FTD_HID_BACKEND): "hidraw" (default; real devices through
// /dev/hidraw* and udev) or "hub" (the virtual HID hub at FTD_HID_HUB).
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/export.h"

// The last request on one channel of a record: its sequence number, the
// bytes it moved and its system error (0 when it succeeded).
struct HidRequest {
  uint32_t sequence;
  uint32_t bytes;
  uint32_t status;
};

// The record behind every open device; the drivers read its fields directly.
// Handles are file descriptors of the backend, -1 when there is none.
struct HidDeviceHandle {
  char16_t manufacturer[200];
  char16_t product[200];
  uint16_t vendorId;
  uint16_t productId;
  uint16_t versionNumber;  // release number, BCD as the device gives it
  int32_t readHandle;
  int32_t writeHandle;
  HidRequest readRequest;
  HidRequest writeRequest;
  int32_t writeBusy;  // 1 while a write is in progress
  char16_t devicePath[200];
  char16_t serialNumber[100];
  int32_t isOpen;  // 1 once both handles are open
};
static_assert(offsetof(HidDeviceHandle, vendorId) == 800);
static_assert(offsetof(HidDeviceHandle, readHandle) == 808);
static_assert(offsetof(HidDeviceHandle, devicePath) == 844);
static_assert(offsetof(HidDeviceHandle, serialNumber) == 1244);
static_assert(sizeof(HidDeviceHandle) == 1448);

// The interface class GUID, laid out as the original platform's GUID.
struct HidGuid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};
static_assert(sizeof(HidGuid) == 16);

// Last-error codes the library sets itself (system errors pass through).
inline constexpr uint32_t kHidErrorNotEnoughMemory = 8;
inline constexpr uint32_t kHidErrorInvalidParameter = 87;
inline constexpr uint32_t kHidErrorNotFound = 644;
inline constexpr uint32_t kHidErrorBusy = 1120;
inline constexpr uint32_t kHidErrorTimeout = 1460;
inline constexpr uint32_t kHidErrorDeviceGone = 1167;
inline constexpr uint32_t kHidErrorUserBuffer = 1784;  // a report longer than the read buffer
inline constexpr uint32_t kHidErrorOpenFailed = 0x80090026;
inline constexpr uint32_t kHidDllVersion = 0x11E;

FTD_API int32_t HidFindByProductName(const char16_t* product, uint32_t index);
FTD_API int32_t HidFindByVIDPID(uint16_t vendorId, uint16_t productId, uint32_t index);
FTD_API int32_t HidOpenByProductName(const char16_t* product, uint32_t index, HidDeviceHandle** handle);
FTD_API int32_t HidOpenByVIDPID(uint16_t vendorId, uint16_t productId, uint32_t index, HidDeviceHandle** handle);
FTD_API int32_t HidCloseDevice(HidDeviceHandle** handle);
FTD_API int32_t HidReadData(HidDeviceHandle* handle, uint8_t* buffer, uint32_t length, uint32_t* count);
FTD_API int32_t HidWriteData(HidDeviceHandle* handle, const uint8_t* buffer, uint32_t length);
FTD_API void HidGetGuid(HidGuid* guid);
FTD_API uint32_t HidGetDllVersion();
FTD_API int32_t HidGetDeviceVIDPID(HidDeviceHandle* handle, uint16_t* vendorId, uint16_t* productId);
FTD_API int32_t HidGetDeviceFirmwareVersion(HidDeviceHandle* handle, uint16_t* version);
// The string getters count in characters: they clear `count` characters,
// copy at most count - 1 of the string and always terminate it.
FTD_API int32_t HidGetDeviceManufacturer(HidDeviceHandle* handle, char16_t* buffer, uint32_t count);
FTD_API int32_t HidGetDeviceProduct(HidDeviceHandle* handle, char16_t* buffer, uint32_t count);
FTD_API int32_t HidGetDeviceSerial(HidDeviceHandle* handle, char16_t* buffer, uint32_t count);
FTD_API uint32_t HidGetLastError();
