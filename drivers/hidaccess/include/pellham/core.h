// The HID access library's functions as C++ (the exports wrap them), its
// timing, and the table of calls through which the drivers reach it.
#pragma once
#include <cstdint>

#include "pellham/pellham.h"

namespace pellham {

// How long a read or a write waits.
inline constexpr uint32_t kWaitMs = 5000;
// Tests shorten the wait; 0 restores kWaitMs.
void SetWaitMs(uint32_t ms);
uint32_t WaitMs();

// At most this many interfaces are examined; indexes run below it.
inline constexpr uint32_t kMaxInterfaces = 50;

int32_t FindByProductName(const char16_t* product, uint32_t index);
int32_t FindByVIDPID(uint16_t vendorId, uint16_t productId, uint32_t index);
int32_t OpenByProductName(const char16_t* product, uint32_t index, HidDeviceHandle** handle);
int32_t OpenByVIDPID(uint16_t vendorId, uint16_t productId, uint32_t index, HidDeviceHandle** handle);
int32_t CloseDevice(HidDeviceHandle** handle);
int32_t ReadData(HidDeviceHandle* handle, uint8_t* buffer, uint32_t length, uint32_t* count);
int32_t WriteData(HidDeviceHandle* handle, const uint8_t* buffer, uint32_t length);
void GetGuid(HidGuid* guid);
int32_t GetDeviceVIDPID(HidDeviceHandle* handle, uint16_t* vendorId, uint16_t* productId);
int32_t GetDeviceFirmwareVersion(HidDeviceHandle* handle, uint16_t* version);
int32_t GetDeviceManufacturer(HidDeviceHandle* handle, char16_t* buffer, uint32_t count);
int32_t GetDeviceProduct(HidDeviceHandle* handle, char16_t* buffer, uint32_t count);
int32_t GetDeviceSerial(HidDeviceHandle* handle, char16_t* buffer, uint32_t count);
uint32_t GetLastError();
void SetLastError(uint32_t code);

}  // namespace pellham

namespace hidaccess {

// The library calls a driver makes: the exports of libPellham.so in the
// drivers, the C++ functions (with a short wait) in their tests.
struct HidCalls {
  int32_t (*findByProductName)(const char16_t*, uint32_t);
  int32_t (*findByVIDPID)(uint16_t, uint16_t, uint32_t);
  int32_t (*openByProductName)(const char16_t*, uint32_t, HidDeviceHandle**);
  int32_t (*openByVIDPID)(uint16_t, uint16_t, uint32_t, HidDeviceHandle**);
  int32_t (*closeDevice)(HidDeviceHandle**);
  int32_t (*readData)(HidDeviceHandle*, uint8_t*, uint32_t, uint32_t*);
  int32_t (*writeData)(HidDeviceHandle*, const uint8_t*, uint32_t);
};

// The C++ functions as a table.
inline HidCalls CoreCalls() {
  return {pellham::FindByProductName, pellham::FindByVIDPID, pellham::OpenByProductName, pellham::OpenByVIDPID,
          pellham::CloseDevice,       pellham::ReadData,     pellham::WriteData};
}

}  // namespace hidaccess
