// What the host uses of the CAN cockpit driver's device reports: the report
// callback, the status codes carried by a device's status messages, and the
// two driver functions that the report intake calls.
//
// The callback type and the driver functions named in CanDriverHooks are the
// driver's own exports; the host program fills the hooks with them.
#pragma once

#include <cstdint>

namespace hostcore {

// Called by the driver for every reassembled device message (receive
// threads) and for presence changes (watch thread). The payload is valid
// only during the call.
using DeviceReportCallback = void (*)(uint32_t messageId, const uint8_t* payload,
                                      uint32_t length, void* userValue);

// Payload byte 0 of a message whose id is a DeviceCode.
enum DeviceStatusCode : uint8_t {
  kStatusPresence = 0,        // byte 1: 1 appeared, 0 vanished (made by the driver)
  kStatusFullReport = 2,      // the device sends its full report
  kStatusSerial = 3,          // bytes 1-5: serial number, BCD
  kStatusVersion = 5,         // bytes 1-2: firmware major, minor
  kStatusCalibrateMode = 8,   // byte 1: calibrate mode on/off
  kStatus254 = 254,           // byte 1
  kStatusCalibrationAnswer = 255,  // byte 1: 1, 2 or 3
};

// Device codes with rules of their own in the intake.
inline constexpr uint32_t kCodeConsole = 0x2000;
inline constexpr uint32_t kCodeYoke = 0x2004;
inline constexpr uint32_t kCodeRudder = 0x2005;
inline constexpr uint32_t kCodeKx155a = 0x2018;
inline constexpr uint32_t kCodeKx155a2 = 0x2019;
inline constexpr uint32_t kCodePitchLoadUnit = 0x201E;
inline constexpr uint32_t kCodeRollLoadUnit = 0x201F;
inline constexpr uint32_t kCodeRudderLoadUnit = 0x2020;
inline constexpr uint32_t kCodeDa40ng = 0x2026;
inline constexpr uint32_t kCodeDa42ng = 0x2027;
inline constexpr uint32_t kFirstDeviceCode = 0x2001;
inline constexpr uint32_t kLastDeviceCode = 0x2027;

// The driver functions the intake calls. A null hook counts as "no device":
// no request is sent and the same-device count reads 0.
struct CanDriverHooks {
  // RequestFullReport(device code): 1 queued, 0 the device does not answer.
  int (*requestFullReport)(uint32_t deviceCode) = nullptr;
  // GetSameQNDeviceNumber(device code): 1 when a device of that code answers.
  int (*getSameDeviceNumber)(uint32_t deviceCode) = nullptr;
};

}  // namespace hostcore
