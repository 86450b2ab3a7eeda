// The exports of libPellham.so.
#include "pellham/core.h"

// The index counts matching devices from 0. The device is opened briefly as a test and closed
// again.
FTD_API int32_t HidFindByProductName(const char16_t* product, uint32_t index) {
  return pellham::FindByProductName(product, index);
}
FTD_API int32_t HidFindByVIDPID(uint16_t vendorId, uint16_t productId, uint32_t index) {
  return pellham::FindByVIDPID(vendorId, productId, index);
}
// On success the caller owns *handle and must give it back through HidCloseDevice.
FTD_API int32_t HidOpenByProductName(const char16_t* product, uint32_t index, HidDeviceHandle** handle) {
  return pellham::OpenByProductName(product, index, handle);
}
FTD_API int32_t HidOpenByVIDPID(uint16_t vendorId, uint16_t productId, uint32_t index, HidDeviceHandle** handle) {
  return pellham::OpenByVIDPID(vendorId, productId, index, handle);
}
// Takes the address of the caller's pointer to null it, so a second close through the same
// variable fails instead of freeing twice.
FTD_API int32_t HidCloseDevice(HidDeviceHandle** handle) { return pellham::CloseDevice(handle); }
// A result of 1 with *count 0 means that no report came in time.
FTD_API int32_t HidReadData(HidDeviceHandle* handle, uint8_t* buffer, uint32_t length, uint32_t* count) {
  return pellham::ReadData(handle, buffer, length, count);
}
// Fails at once if another write on the same record is still running.
FTD_API int32_t HidWriteData(HidDeviceHandle* handle, const uint8_t* buffer, uint32_t length) {
  return pellham::WriteData(handle, buffer, length);
}
FTD_API void HidGetGuid(HidGuid* guid) { pellham::GetGuid(guid); }
FTD_API uint32_t HidGetDllVersion() { return kHidDllVersion; }
FTD_API int32_t HidGetDeviceVIDPID(HidDeviceHandle* handle, uint16_t* vendorId, uint16_t* productId) {
  return pellham::GetDeviceVIDPID(handle, vendorId, productId);
}
FTD_API int32_t HidGetDeviceFirmwareVersion(HidDeviceHandle* handle, uint16_t* version) {
  return pellham::GetDeviceFirmwareVersion(handle, version);
}
// Here and in the next two calls count is in char16_t units, terminator included, not in bytes.
FTD_API int32_t HidGetDeviceManufacturer(HidDeviceHandle* handle, char16_t* buffer, uint32_t count) {
  return pellham::GetDeviceManufacturer(handle, buffer, count);
}
FTD_API int32_t HidGetDeviceProduct(HidDeviceHandle* handle, char16_t* buffer, uint32_t count) {
  return pellham::GetDeviceProduct(handle, buffer, count);
}
FTD_API int32_t HidGetDeviceSerial(HidDeviceHandle* handle, char16_t* buffer, uint32_t count) {
  return pellham::GetDeviceSerial(handle, buffer, count);
}
// Reading the code resets it to 0, so keep the value if it is needed again.
FTD_API uint32_t HidGetLastError() { return pellham::GetLastError(); }
