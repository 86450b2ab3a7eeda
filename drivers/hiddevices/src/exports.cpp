// The exports of libQNPellham.so: one driver for the process, over the
// exports of libPellham.so.
#include "driver.h"
#include "pellham/pellham.h"

using qnusb::Driver;

namespace {

// Turns flat exported calls into calls on a shared Driver, which is built inside this function the
// first time an export needs it. Open, close, query and raw-write exports pass their arguments
// straight on and return the driver's own result. The decoder exports work only on the caller's
// payload and never reach the driver. Command exports are stamped out by two macros, which look up
// a table entry by the export's own name and hand it to Run.
Driver& TheDriver() {
  // The calls are bound by position, so their order must match the members of HidCalls.
  // Initialisation of a local static is thread-safe, so two first callers still get one driver.
  static Driver driver(hidaccess::HidCalls{HidFindByProductName, HidFindByVIDPID, HidOpenByProductName,
                                           HidOpenByVIDPID, HidCloseDevice, HidReadData, HidWriteData});
  return driver;
}

}  // namespace

// The backend argument is left at its default of nullptr; only callers that own a Driver can pass
// another one.
FTD_API int32_t OpenAllQNDevice(UsbReportCallback report, UsbUnitCallback unit, void* user) {
  return TheDriver().Open(report, unit, user);
}
FTD_API int32_t CloseAllQNDevice() { return TheDriver().Close(); }
// Answers from a constant, so asking for the version does not build the driver.
FTD_API uint32_t GetQNDllVersion() { return kQNPellhamDllVersion; }
FTD_API int32_t GetQNDeviceVersion(uint32_t productId, uint16_t* version) {
  return TheDriver().Version(productId, version);
}
FTD_API int32_t GetQNDeviceSerialNumber(uint32_t productId, char* buffer20) {
  return TheDriver().SerialNumber(productId, buffer20);
}
FTD_API int32_t GetQNDevicePath(uint32_t productId, char* buffer260) {
  return TheDriver().Path(productId, buffer260);
}
FTD_API int32_t IsQNDeviceConnected(uint32_t productId) { return TheDriver().IsConnected(productId); }
FTD_API int32_t GetQNDeviceCount() { return TheDriver().DeviceCount(); }
FTD_API int32_t GetSameQNDeviceNumber(uint32_t productId) { return TheDriver().SameDeviceNumber(productId); }
FTD_API int32_t IsUseEltHobbs(uint32_t productId) { return TheDriver().IsUseEltHobbs(productId); }
FTD_API int32_t GetFlapsPointerRange(uint16_t* low, uint16_t* high) { return TheDriver().FlapsPointerRange(low, high); }
FTD_API int32_t GetTrimPointerRange(uint16_t* low, uint16_t* high) { return TheDriver().TrimPointerRange(low, high); }

// Shares its decoder with GetCircuitBreakerChange; the type byte, 0x02 here and 0x0A there, is
// what tells the two apart.
FTD_API int32_t GetDigitalControlChange(const uint8_t* payload, uint8_t* sub, uint16_t* item, uint16_t* state) {
  return qnusb::DecodeDigital(0x02, payload, sub, item, state);
}
FTD_API int32_t GetCircuitBreakerChange(const uint8_t* payload, uint8_t* sub, uint16_t* item, uint16_t* state) {
  return qnusb::DecodeDigital(0x0A, payload, sub, item, state);
}
FTD_API int32_t GetDigitalEncoderChange(const uint8_t* payload, uint8_t* sub, uint16_t* item, uint16_t* steps) {
  return qnusb::DecodeEncoder(payload, sub, item, steps);
}
FTD_API int32_t GetCalibrationStatusChange(const uint8_t* payload, uint8_t* sub, uint16_t* item, uint16_t* status) {
  return qnusb::DecodeCalibration(payload, sub, item, status);
}
FTD_API int32_t GetAnalogControlChange(const uint8_t* payload, uint8_t* sub, uint16_t* item, uint16_t* position,
                                       uint8_t* flags, uint8_t* count, uint16_t* value1, uint16_t* value2,
                                       uint16_t* value3, uint16_t* value4, uint8_t* byte7, uint8_t* byte8) {
  return qnusb::DecodeAnalog(payload, sub, item, position, flags, count, value1, value2, value3, value4, byte7, byte8);
}

FTD_API int32_t WriteRawDataToQNDevice(uint32_t productId, const uint8_t* report) {
  return TheDriver().WriteRaw(productId, report);
}

// The device commands, one definition per line of the table.
#define QNUSB_CMD0(name, ...)                                   \
  FTD_API int32_t name() {                                      \
    static const qnusb::CommandSpec& spec = *qnusb::FindCommand(#name); \
    return TheDriver().Run(spec, 0);                            \
  }
// The static reference makes the name lookup happen once per export. Its result is dereferenced
// directly, so a name in the include must also be in the command table. The cast keeps the bits of
// a negative value: -1 reaches Run as 0xFFFFFFFF.
#define QNUSB_CMD1(name, ...)                                             \
  FTD_API int32_t name(int32_t value) {                                   \
    static const qnusb::CommandSpec& spec = *qnusb::FindCommand(#name);   \
    return TheDriver().Run(spec, static_cast<uint32_t>(value));           \
  }
#include "qnpellham/commands.inc"
