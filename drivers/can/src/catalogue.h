// Device codes and the layout of the CAN message id space.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace qncan {

inline constexpr uint32_t kAllDevices = 0x2000;      // broadcast address; "no carrier known"
inline constexpr uint32_t kFirstDeviceId = 0x2001;   // status messages come under the device's code
inline constexpr uint32_t kLastDeviceId = 0x20FE;
inline constexpr uint32_t kDriverIdOffset = 0x1F00;  // to the devices: CAN id = message id - 0x1F00
inline constexpr size_t kMaxPayload = 105;           // 15 segments of 7 bytes
inline constexpr uint32_t kDllVersion = 0x02000000;

// Device codes the driver itself names.
enum DeviceCode : uint32_t {
  kSwitchPanel = 0x2001,
  kBreakerPanel = 0x2002,
  kThrottlePanel = 0x2003,
  kYoke = 0x2004,
  kRudderPedals = 0x2005,
  kTrimPanel = 0x2006,
  kPitchLoadUnit = 0x201E,
  kRollLoadUnit = 0x201F,
  kRudderLoadUnit = 0x2020,
  kDA42NGBoard = 0x2027,
};

// Byte 0 of a status message.
enum DeviceStatusCode : uint8_t {
  kStatusPresence = 0x00,
  kStatusFullReport = 0x02,
  kStatusSerial = 0x03,
  kStatusVersion = 0x05,
  kStatusCalibrationMode = 0x08,
  kStatusDeviceFlag = 0xFE,
  kStatusDeviceState = 0xFF,
};

struct DeviceInfo {
  uint16_t code;
  const char* name;
  uint16_t backlightMessage;  // the message CalibrateMaxBackLight uses; 0 none
};
std::span<const DeviceInfo> Devices();
const DeviceInfo* FindDevice(uint32_t code);

struct MessageFamily {
  uint16_t first;
  uint16_t last;
  const char* name;
};
std::span<const MessageFamily> MessageFamilies();

// Message ids of the breakers, and which cockpit reports them: the C172
// breaker panel 0x2500 to 0x2522, the DA42NG cockpit board 0x2523 to 0x254F.
inline constexpr uint32_t kFirstBreaker = 0x2500;
inline constexpr uint32_t kLastC172Breaker = 0x2522;
inline constexpr uint32_t kLastBreaker = 0x254F;
// The device that must be present to trip a breaker; 0 when the id is no breaker.
uint32_t BreakerOwner(uint32_t messageId);

// The carrier messages: ELT switch 0x211A on channel 0, Hobbs 0x211B on channel 1.
inline constexpr uint32_t kEltCarrierMessage = 0x211A;
inline constexpr uint32_t kHobbsCarrierMessage = 0x211B;

inline bool IsStatusId(uint32_t id) { return id >= kFirstDeviceId && id <= kLastDeviceId; }
// Send type of a frame: normal transmission with retransmission for the
// device-level messages 0x2000 to 0x20FF, single transmission for the rest.
inline uint8_t SendTypeOf(uint32_t messageId) { return (messageId >= 0x2000 && messageId <= 0x20FF) ? 0 : 1; }

}  // namespace qncan
