// The exported functions of QNCANHID over the one driver of the process.
#include <bit>
#include <cstring>

#include "catalogue.h"
#include "driver.h"
#include "qncanhid/qncanhid.h"

using qncan::GlobalDriver;

FTD_API int32_t OpenAllQNDevice(DeviceReportCallback callback, void* user, uint32_t /*channelMask*/,
                                void* /*reserved*/) {
  return GlobalDriver().Open(callback, user);
}

FTD_API int32_t CloseAllQNDevice() { return GlobalDriver().Close(); }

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

FTD_API uint32_t GetQNDllVersion() { return qncan::kDllVersion; }

FTD_API int32_t IsQNDeviceConnected(uint32_t deviceCode) { return GlobalDriver().IsDevicePresent(deviceCode) ? 1 : 0; }

FTD_API int32_t GetQNDeviceCount() { return static_cast<int32_t>(GlobalDriver().DeviceCount()); }

FTD_API int32_t GetSameQNDeviceNumber(uint32_t deviceCode) {
  qncan::Driver& d = GlobalDriver();
  switch (deviceCode) {
    case qncan::kYoke:
      return d.IsDevicePresent(qncan::kYoke) ||
             (d.IsDevicePresent(qncan::kPitchLoadUnit) && d.IsDevicePresent(qncan::kRollLoadUnit));
    case qncan::kRudderPedals:
      return d.IsDevicePresent(qncan::kRudderPedals) || d.IsDevicePresent(qncan::kRudderLoadUnit);
    default:
      return d.IsDevicePresent(deviceCode) ? 1 : 0;
  }
}

FTD_API int32_t RequestFullReport(uint32_t deviceCode) {
  qncan::Driver& d = GlobalDriver();
  const uint8_t payload[] = {qncan::kStatusFullReport};
  return d.QueueCanMessage(d.DeviceChannel(deviceCode), deviceCode, payload, 1) ? 1 : 0;
}

FTD_API int32_t CircuitBreakerTrip(uint32_t breakerMessageId) {
  const uint32_t id = breakerMessageId & 0xFFFF;
  const uint32_t owner = qncan::BreakerOwner(id);
  qncan::Driver& d = GlobalDriver();
  if (owner == 0 || !d.IsDevicePresent(owner)) return 0;
  const uint8_t payload[] = {0x01};
  return d.QueueCanMessage(0, id, payload, 1) ? 1 : 0;
}

FTD_API int32_t CalibrateMaxBackLight(uint32_t deviceCode) {
  const qncan::DeviceInfo* info = qncan::FindDevice(deviceCode);
  qncan::Driver& d = GlobalDriver();
  if (!info || info->backlightMessage == 0 || !d.IsDevicePresent(deviceCode)) return 0;
  const uint8_t payload[] = {0x01};
  return d.QueueCanMessage(0, info->backlightMessage, payload, 1) ? 1 : 0;
}

FTD_API int32_t CalibrateMaxBackLightSave(uint32_t deviceCode) { return CalibrateMaxBackLight(deviceCode); }

namespace {
int32_t CalibrateMode(uint32_t deviceCode, uint8_t on) {
  qncan::Driver& d = GlobalDriver();
  if (!d.IsDevicePresent(deviceCode)) return 0;
  const uint8_t payload[] = {qncan::kStatusCalibrationMode, on};
  return d.QueueCanMessage(d.DeviceChannel(deviceCode), deviceCode, payload, 2) ? 1 : 0;
}
}  // namespace

FTD_API int32_t QNDeviceEnterCalibrateMode(uint32_t deviceCode) { return CalibrateMode(deviceCode, 1); }
FTD_API int32_t QNDeviceQuitCalibrateMode(uint32_t deviceCode) { return CalibrateMode(deviceCode, 0); }

FTD_API int32_t QNDeviceEnterUpdateMode(uint32_t) { return 0; }
FTD_API int32_t SetLandingGearIndicator(int32_t) { return 0; }
FTD_API int32_t CalibrateAirspeedGaugeTemperature(int32_t) { return 0; }
FTD_API int32_t CalibrateAirspeedGaugeTemperatureSave() { return 0; }

// The device commands, one definition per line of the catalogue.
#define REQ_DEV(d) qncan::Need::Device, d, 0
#define REQ_EITHER(a, b) qncan::Need::Either, a, b
#define REQ_ANY_LOAD_UNIT qncan::Need::AnyLoadUnit, 0, 0
#define REQ_CARRIER qncan::Need::Carrier, 0, 0
#define CH0 qncan::Chan::Zero, 0
#define CH1 qncan::Chan::One, 0
#define CH_OF(d) qncan::Chan::Of, d
#define K(x) x
#define V0 qncan::kOpV0
#define V1 qncan::kOpV1
#define V2 qncan::kOpV2
#define V3 qncan::kOpV3
#define W0 qncan::kOpW0
#define W1 qncan::kOpW1
#define P qncan::kOpP
#define C0 qncan::kOpC0
#define C1 qncan::kOpC1
#define C2 qncan::kOpC2
#define C3 qncan::kOpC3
#define QNCAN_SPEC(req, ch, msg, ...) \
  static constexpr qncan::CommandSpec kSpec = qncan::MakeSpec(req, ch, msg, __VA_ARGS__)
#define QNCAN_CMD0(name, req, ch, msg, ...)                        \
  FTD_API int32_t name() {                                         \
    QNCAN_SPEC(req, ch, msg, __VA_ARGS__);                         \
    return qncan::RunCommand(GlobalDriver(), kSpec, 0, 0);         \
  }
#define QNCAN_CMD1(name, req, ch, msg, ...)                                          \
  FTD_API int32_t name(int32_t value) {                                              \
    QNCAN_SPEC(req, ch, msg, __VA_ARGS__);                                           \
    return qncan::RunCommand(GlobalDriver(), kSpec, static_cast<uint32_t>(value), 0); \
  }
#define QNCAN_CMD2(name, req, ch, msg, ...)                                          \
  FTD_API int32_t name(int32_t value, int32_t value2) {                              \
    QNCAN_SPEC(req, ch, msg, __VA_ARGS__);                                           \
    return qncan::RunCommand(GlobalDriver(), kSpec, static_cast<uint32_t>(value),    \
                             static_cast<uint32_t>(value2));                         \
  }
#define QNCAN_CMDF(name, req, ch, msg, ...)                                          \
  FTD_API int32_t name(float force) {                                                \
    QNCAN_SPEC(req, ch, msg, __VA_ARGS__);                                           \
    return qncan::RunCommand(GlobalDriver(), kSpec, std::bit_cast<uint32_t>(force), 0); \
  }
#include "qncanhid/commands.inc"
