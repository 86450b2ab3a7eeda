// QNCANHID: the CAN cockpit driver. It opens the two-channel USB-CAN adapter,
// splits device messages into CAN frames and puts incoming frames back into
// messages, keeps the table of present devices, and hands every device
// message to the report callback. Device commands return 1 when their
// message was queued and 0 when it was refused; they never wait for the bus.
#pragma once
#include <cstdint>

#include "platform/export.h"

// Called for every device message (message id, payload, its length, the
// user value given to OpenAllQNDevice) and for the driver's own presence
// reports: [0x00, 0x01] a device came, [0x00, 0x00] it went. Runs on the
// driver's receive and watch threads, possibly on several at once, never
// while the driver holds a lock of its own. The payload is valid only during
// the call.
using DeviceReportCallback = void (*)(uint32_t messageId, const uint8_t* payload, uint32_t length, void* user);

// 0 when the adapter and both channels run; otherwise 1 the adapter cannot
// be opened, 2 / 3 channel 0 cannot be configured / started, 4 / 5 the same
// for channel 1. The channel mask is ignored (both channels always run);
// `reserved` is passed as null.
FTD_API int32_t OpenAllQNDevice(DeviceReportCallback callback, void* user, uint32_t channelMask, void* reserved);
FTD_API int32_t CloseAllQNDevice();

// Device table queries: 1 present, 0 absent.
FTD_API int32_t GetQNDeviceSerialNumber(uint32_t deviceCode, char* buffer20);
FTD_API int32_t GetQNDeviceVersion(uint32_t deviceCode, uint16_t* version);
FTD_API int32_t IsQNDeviceConnected(uint32_t deviceCode);
FTD_API int32_t GetQNDeviceCount();
FTD_API int32_t GetSameQNDeviceNumber(uint32_t deviceCode);
// 0x02000000 (2.0.0.0).
FTD_API uint32_t GetQNDllVersion();

// Commands to a device as a whole.
FTD_API int32_t RequestFullReport(uint32_t deviceCode);
FTD_API int32_t CircuitBreakerTrip(uint32_t breakerMessageId);
FTD_API int32_t CalibrateMaxBackLight(uint32_t deviceCode);
FTD_API int32_t CalibrateMaxBackLightSave(uint32_t deviceCode);
FTD_API int32_t QNDeviceEnterCalibrateMode(uint32_t deviceCode);
FTD_API int32_t QNDeviceQuitCalibrateMode(uint32_t deviceCode);

// Commands the CAN devices do not have: they send nothing and return 0.
FTD_API int32_t QNDeviceEnterUpdateMode(uint32_t deviceCode);
FTD_API int32_t SetLandingGearIndicator(int32_t value);
FTD_API int32_t CalibrateAirspeedGaugeTemperature(int32_t point);
FTD_API int32_t CalibrateAirspeedGaugeTemperatureSave();

// The device commands of the catalogue.
#define QNCAN_CMD0(name, ...) FTD_API int32_t name();
#define QNCAN_CMD1(name, ...) FTD_API int32_t name(int32_t value);
#define QNCAN_CMD2(name, ...) FTD_API int32_t name(int32_t value, int32_t value2);
#define QNCAN_CMDF(name, ...) FTD_API int32_t name(float force);
#include "qncanhid/commands.inc"
#undef QNCAN_CMD0
#undef QNCAN_CMD1
#undef QNCAN_CMD2
#undef QNCAN_CMDF
