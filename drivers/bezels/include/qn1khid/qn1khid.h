// QN1KHID: the G1000 bezel driver. Drives the PFD bezel, the MFD bezel and
// the audio panel ("Q.N1000 PFD", "Q.N1000 MFD", "Q.N1000 Audio"), found by
// product string through the HID access library: one active unit per name,
// one reader per name handing every input report to the report callback, a
// connect callback when a unit comes, goes or takes over, and the bezels'
// 9-byte output reports.
//
// Unit names are narrow texts compared with the product strings without
// regard to case; a name that addresses no unit, a missing argument or an
// unconnected unit makes a command or query answer 0 without sending.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/export.h"

struct HidDeviceHandle;

// The record of one unit, passed by value to both callbacks.
struct G1KDeviceInfo {
  HidDeviceHandle* handle;  // the unit's open device record; none in an empty slot
  uint32_t isConnected;     // 1 while this is the name's active unit
  uint16_t versionNumber;   // release number (BCD)
  uint16_t vendorId;
  uint16_t productId;
  char16_t serialNumber[20];  // NUL-terminated; empty when it did not fit
  char16_t product[20];       // NUL-terminated: one of the three product strings
  char16_t devicePath[260];   // upper case, NUL-terminated
};
static_assert(offsetof(G1KDeviceInfo, isConnected) == sizeof(void*));
static_assert(offsetof(G1KDeviceInfo, serialNumber) == sizeof(void*) + 10);
static_assert(offsetof(G1KDeviceInfo, product) == sizeof(void*) + 50);
static_assert(offsetof(G1KDeviceInfo, devicePath) == sizeof(void*) + 90);

// Every accepted input report: byte 0 (the report id 0) included; 13 bytes
// from the PFD and MFD bezels, 9 from the audio panel. The report is valid
// only during the call. Called on the name's reader thread.
typedef void (*BezelReportCallback)(G1KDeviceInfo unit, const uint8_t* report, uint32_t length, void* user);
// A unit comes (isConnected 1), goes (isConnected 0) or takes over (1 again).
// Called on the notification thread with the driver's lock held.
typedef void (*BezelUnitCallback)(G1KDeviceInfo unit, void* user);

inline constexpr uint32_t kQN1KDllVersion = 0x01000100;

// 0 once the first scan is done; 87 without report callback; a system error
// when a thread or the device notices cannot be set up (nothing is left running).
FTD_API int32_t OpenAllQN1KDevice(BezelReportCallback report, BezelUnitCallback unit, void* user);
FTD_API int32_t CloseAllQN1KDevice();
FTD_API uint32_t GetDllVersion();
FTD_API int32_t GetDeviceVersion(const char* name, uint16_t* version);
// size in bytes; the text is UTF-8 with its terminator; 0 when it did not
// fit (the buffer is left cleared).
FTD_API int32_t GetDeviceSerialNumber(const char* name, char* buffer, uint32_t size);
FTD_API int32_t GetDevicePath(const char* name, char* buffer, uint32_t size);
FTD_API int32_t IsDeviceConnected(const char* name);
FTD_API int32_t GetSameG1KDeviceNumber(const char* name);
FTD_API int32_t SetBackLight(const char* name, uint32_t level);
FTD_API int32_t SetTriangleLED(uint32_t value);
FTD_API int32_t G1KDeviceSetMaxBackLight(const char* name, uint32_t level);
FTD_API int32_t G1KDeviceSaveMaxBackLight(const char* name);
FTD_API int32_t G1KDeviceSetTriangleLEDBrightness(uint32_t level);
FTD_API int32_t G1KDeviceSaveTriangleLEDBrightness();
FTD_API int32_t EnterUpdateMode(const char* name);
FTD_API int32_t PFD2MFD();
FTD_API int32_t MFD2PFD();
FTD_API int32_t WriteRawData(const char* name, const uint8_t* buffer, uint32_t length);
