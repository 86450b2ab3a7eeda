// The exported functions of QNCANHID over the one driver of the process.
#include <bit>
#include <cstring>

#include "catalogue.h"
#include "driver.h"
#include "qncanhid/qncanhid.h"

using qncan::GlobalDriver;

// Only the callback and its user pointer reach the driver; the channel mask and the last argument
// are ignored. The result is an OpenResult, so 0 means success here, while the command exports
// return 1 for queued and 0 for refused.
FTD_API int32_t OpenAllQNDevice(DeviceReportCallback callback, void* user, uint32_t /*channelMask*/,
                                void* /*reserved*/) {
  return GlobalDriver().Open(callback, user);
}

FTD_API int32_t CloseAllQNDevice() { return GlobalDriver().Close(); }

// The text goes through a local array, so the caller's buffer stays untouched when the driver has
// no serial number to give. On success all 20 bytes are copied however short the text is, so the
// buffer must hold 20.
FTD_API int32_t GetQNDeviceSerialNumber(uint32_t deviceCode, char* buffer20) {
  if (!buffer20) return 0;
  char text[20];
  if (!GlobalDriver().SerialNumber(deviceCode, text)) return 0;
  std::memcpy(buffer20, text, sizeof(text));
  return 1;
}

FTD_API int32_t GetQNDeviceVersion(uint32_t deviceCode, uint16_t* version) {
  if (!version) return 0;
  return GlobalDriver().Version(deviceCode, version) ? 1 : 0;
}

// Answers from a constant without touching the driver, so it needs no open adapter.
FTD_API uint32_t GetQNDllVersion() { return qncan::kDllVersion; }

FTD_API int32_t IsQNDeviceConnected(uint32_t deviceCode) { return GlobalDriver().IsDevicePresent(deviceCode) ? 1 : 0; }

FTD_API int32_t GetQNDeviceCount() { return static_cast<int32_t>(GlobalDriver().DeviceCount()); }

FTD_API int32_t GetSameQNDeviceNumber(uint32_t deviceCode) { return GlobalDriver().SameDeviceNumber(deviceCode); }
FTD_API int32_t RequestFullReport(uint32_t deviceCode) { return GlobalDriver().RequestFullReport(deviceCode); }
// Takes the message id of a breaker, not a device code as the neighbouring exports do.
FTD_API int32_t CircuitBreakerTrip(uint32_t breakerMessageId) {
  return GlobalDriver().CircuitBreakerTrip(breakerMessageId);
}
FTD_API int32_t CalibrateMaxBackLight(uint32_t deviceCode) { return GlobalDriver().CalibrateMaxBackLight(deviceCode); }
// Makes the same driver call as CalibrateMaxBackLight.
FTD_API int32_t CalibrateMaxBackLightSave(uint32_t deviceCode) {
  return GlobalDriver().CalibrateMaxBackLight(deviceCode);
}
FTD_API int32_t QNDeviceEnterCalibrateMode(uint32_t deviceCode) { return GlobalDriver().CalibrateMode(deviceCode, true); }
FTD_API int32_t QNDeviceQuitCalibrateMode(uint32_t deviceCode) { return GlobalDriver().CalibrateMode(deviceCode, false); }

FTD_API int32_t QNDeviceEnterUpdateMode(uint32_t) { return 0; }
FTD_API int32_t SetLandingGearIndicator(int32_t) { return 0; }
FTD_API int32_t CalibrateAirspeedGaugeTemperature(int32_t) { return 0; }
FTD_API int32_t CalibrateAirspeedGaugeTemperatureSave() { return 0; }

// The device commands, one definition per line of the catalogue.
namespace qncan {
namespace exported {
#include "command_macros.h"
// MakeSpec needs five values before the message id, so req and ch must together expand to those
// five. Their commas may regroup the arguments on the way through the nested macros, which is
// harmless because this macro only forwards them in order. Being constexpr, a row with no payload
// ops or more than six fails to compile.
#define QNCAN_SPEC(req, ch, msg, ...) \
  static constexpr CommandSpec kSpec = MakeSpec(req, ch, msg, __VA_ARGS__)
#define QNCAN_CMD0(name, req, ch, msg, ...)                        \
  FTD_API int32_t name() {                                         \
    QNCAN_SPEC(req, ch, msg, __VA_ARGS__);                         \
    return RunCommand(GlobalDriver(), kSpec, 0, 0);         \
  }
// The cast keeps the bit pattern of a negative value: -1 is passed on as 0xFFFFFFFF.
#define QNCAN_CMD1(name, req, ch, msg, ...)                                          \
  FTD_API int32_t name(int32_t value) {                                              \
    QNCAN_SPEC(req, ch, msg, __VA_ARGS__);                                           \
    return RunCommand(GlobalDriver(), kSpec, static_cast<uint32_t>(value), 0); \
  }
#define QNCAN_CMD2(name, req, ch, msg, ...)                                          \
  FTD_API int32_t name(int32_t value, int32_t value2) {                              \
    QNCAN_SPEC(req, ch, msg, __VA_ARGS__);                                           \
    return RunCommand(GlobalDriver(), kSpec, static_cast<uint32_t>(value),    \
                             static_cast<uint32_t>(value2));                         \
  }
// Passes the float's bits, not its rounded value: 1.0f goes on as 0x3F800000. A static_cast would
// drop the fraction and be undefined for negative forces.
#define QNCAN_CMDF(name, req, ch, msg, ...)                                          \
  FTD_API int32_t name(float force) {                                                \
    QNCAN_SPEC(req, ch, msg, __VA_ARGS__);                                           \
    return RunCommand(GlobalDriver(), kSpec, std::bit_cast<uint32_t>(force), 0); \
  }
#include "qncanhid/commands.inc"
}  // namespace exported
}  // namespace qncan
