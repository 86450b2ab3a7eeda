// The exports of libQN1KHID.so: one driver for the process, over the
// exports of libPellham.so.
#include "driver.h"
#include "pellham/pellham.h"

namespace {

// The driver is built on the first export that needs it, and C++ makes that initialization
// thread-safe even when several threads arrive together. Its destructor closes any open session at
// normal process exit.
qn1k::Driver& TheDriver() {
  // The functions are matched to the HidCalls members by position, so their order must follow that
  // struct.
  static qn1k::Driver driver(hidaccess::HidCalls{HidFindByProductName, HidFindByVIDPID, HidOpenByProductName,
                                                 HidOpenByVIDPID, HidCloseDevice, HidReadData, HidWriteData});
  return driver;
}

}  // namespace

// Leaves the backend argument at its null default. Calling this again replaces the running
// session, since Open closes the old one first.
FTD_API int32_t OpenAllQN1KDevice(BezelReportCallback report, BezelUnitCallback unit, void* user) {
  return TheDriver().Open(report, unit, user);
}
// Always reports 0, so the result tells nothing about whether a session was open.
FTD_API int32_t CloseAllQN1KDevice() { return TheDriver().Close(); }
// Answers from a constant without creating the driver, so it works before any open.
FTD_API uint32_t GetDllVersion() { return kQN1KDllVersion; }
FTD_API int32_t GetDeviceVersion(const char* name, uint16_t* version) {
  return TheDriver().GetDeviceVersion(name, version);
}
FTD_API int32_t GetDeviceSerialNumber(const char* name, char* buffer, uint32_t size) {
  return TheDriver().GetDeviceSerialNumber(name, buffer, size);
}
FTD_API int32_t GetDevicePath(const char* name, char* buffer, uint32_t size) {
  return TheDriver().GetDevicePath(name, buffer, size);
}
FTD_API int32_t IsDeviceConnected(const char* name) { return TheDriver().IsDeviceConnected(name); }
FTD_API int32_t GetSameG1KDeviceNumber(const char* name) { return TheDriver().GetSameG1KDeviceNumber(name); }
FTD_API int32_t SetBackLight(const char* name, uint32_t level) { return TheDriver().SetBackLight(name, level); }
FTD_API int32_t SetTriangleLED(uint32_t value) { return TheDriver().SetTriangleLED(value); }
// Answers 0 without sending when the low byte of level is 0; G1KDeviceSaveMaxBackLight sends that
// form.
FTD_API int32_t G1KDeviceSetMaxBackLight(const char* name, uint32_t level) {
  return TheDriver().SetMaxBackLight(name, level);
}
FTD_API int32_t G1KDeviceSaveMaxBackLight(const char* name) { return TheDriver().SaveMaxBackLight(name); }
FTD_API int32_t G1KDeviceSetTriangleLEDBrightness(uint32_t level) {
  return TheDriver().SetTriangleLEDBrightness(level);
}
FTD_API int32_t G1KDeviceSaveTriangleLEDBrightness() { return TheDriver().SaveTriangleLEDBrightness(); }
FTD_API int32_t EnterUpdateMode(const char* name) { return TheDriver().EnterUpdateMode(name); }
FTD_API int32_t PFD2MFD() { return TheDriver().PFD2MFD(); }
FTD_API int32_t MFD2PFD() { return TheDriver().MFD2PFD(); }
FTD_API int32_t WriteRawData(const char* name, const uint8_t* buffer, uint32_t length) {
  return TheDriver().WriteRawData(name, buffer, length);
}
