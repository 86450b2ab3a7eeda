// QNPellham: the USB-HID cockpit driver. Drives the cockpit devices when they
// are connected by USB: eleven device types of vendor 0x0689, each named by
// its product id, found and opened through the HID access library
// (libPellham.so). One active unit per type; one reader per type hands every
// input report (report 2, 21 bytes) to the report callback; a unit callback
// tells when a type's unit comes, goes or takes over; the device commands
// write output report 3 (11 bytes), each followed by a 5 ms pause.
//
// The exports share names with the CAN cockpit driver's (libQNCANHID.so),
// some with other arguments: a program links one of the two.
//
// Results: 1 done, 0 refused (no active unit of the type, a value that names
// no type, a failed write) unless said otherwise.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/export.h"

struct HidDeviceHandle;

// The eleven device types by product id, in slot order.
inline constexpr uint16_t kUsbThrottlePanel = 0xD02A;
inline constexpr uint16_t kUsbBreakerPanel = 0xD029;
inline constexpr uint16_t kUsbSwitchPanel = 0xD006;
inline constexpr uint16_t kUsbYoke = 0xD014;
inline constexpr uint16_t kUsbRudderPedals = 0xD010;
inline constexpr uint16_t kUsbTrimWheel = 0xD019;
inline constexpr uint16_t kUsbAirspeedGauge = 0xD03A;
inline constexpr uint16_t kUsbAltimeter = 0xD039;
inline constexpr uint16_t kUsbAttitudeGauge = 0xD03B;
inline constexpr uint16_t kUsbCompass = 0xD03C;
inline constexpr uint16_t kUsbCombinedBoard = 0xD021;
inline constexpr uint16_t kUsbVendorId = 0x0689;

// The record of one unit, passed by value to the unit callback.
struct HidDeviceSlot {
  HidDeviceHandle* handle;  // the unit's open device record; none in an empty slot
  int32_t isActive;         // 1 while this is the type's active unit
  uint16_t versionNumber;   // release number (BCD)
  uint16_t vendorId;
  uint16_t productId;
  char16_t serialNumber[20];  // NUL-terminated; empty when it did not fit
  char16_t product[50];       // NUL-terminated; empty when it did not fit
  char16_t devicePath[260];   // upper case, NUL-terminated
};
static_assert(offsetof(HidDeviceSlot, isActive) == sizeof(void*));
static_assert(offsetof(HidDeviceSlot, serialNumber) == sizeof(void*) + 10);
static_assert(offsetof(HidDeviceSlot, product) == sizeof(void*) + 50);
static_assert(offsetof(HidDeviceSlot, devicePath) == sizeof(void*) + 150);

// Every accepted input report: the type's product id; head, report bytes 1-4
// (type, sub-address, item) as one little-endian value; report bytes 1-20;
// the user value. Called on the type's reader thread before the driver's own
// handling of device status reports; the bytes are valid only during the call.
typedef void (*UsbReportCallback)(uint32_t productId, uint32_t head, const uint8_t* payload, void* user);
// A unit comes (isActive 1), goes (0, the slot's last state) or takes over (1
// again). Called on the notification thread with the driver's lock held: it
// must not open or close the driver.
typedef void (*UsbUnitCallback)(HidDeviceSlot slot, void* user);

inline constexpr uint32_t kQNPellhamDllVersion = 0x02000601;

// 0 once the first scan is done; 87 without report callback; a system error
// when the device notices cannot be had (nothing is left running).
FTD_API int32_t OpenAllQNDevice(UsbReportCallback report, UsbUnitCallback unit, void* user);
// 0; ends every thread of the driver, then closes every unit.
FTD_API int32_t CloseAllQNDevice();
FTD_API uint32_t GetQNDllVersion();
FTD_API int32_t GetQNDeviceVersion(uint32_t productId, uint16_t* version);
// UTF-8 with its terminator, into 20 bytes (the serial number) or 260 (the
// device path); a text that does not fit answers 0 and writes nothing.
FTD_API int32_t GetQNDeviceSerialNumber(uint32_t productId, char* buffer20);
FTD_API int32_t GetQNDevicePath(uint32_t productId, char* buffer260);
FTD_API int32_t IsQNDeviceConnected(uint32_t productId);
// Types with an active unit.
FTD_API int32_t GetQNDeviceCount();
// Units held of the type.
FTD_API int32_t GetSameQNDeviceNumber(uint32_t productId);
// Whether the type described an ELT indicator (throttle panel to trim wheel
// unit); 1 for the combined board always; 0 for any other value.
FTD_API int32_t IsUseEltHobbs(uint32_t productId);
// The pointer ranges the devices described in their full reports.
FTD_API int32_t GetFlapsPointerRange(uint16_t* low, uint16_t* high);
FTD_API int32_t GetTrimPointerRange(uint16_t* low, uint16_t* high);

// Decoders of the payload the report callback got: 0 decoded, 87 refused (a
// missing address, or a report of another type; the outputs are cleared).
FTD_API int32_t GetDigitalControlChange(const uint8_t* payload, uint8_t* sub, uint16_t* item, uint16_t* state);
FTD_API int32_t GetCircuitBreakerChange(const uint8_t* payload, uint8_t* sub, uint16_t* item, uint16_t* state);
FTD_API int32_t GetDigitalEncoderChange(const uint8_t* payload, uint8_t* sub, uint16_t* item, uint16_t* steps);
FTD_API int32_t GetCalibrationStatusChange(const uint8_t* payload, uint8_t* sub, uint16_t* item, uint16_t* status);
FTD_API int32_t GetAnalogControlChange(const uint8_t* payload, uint8_t* sub, uint16_t* item, uint16_t* position,
                                       uint8_t* flags, uint8_t* count, uint16_t* value1, uint16_t* value2,
                                       uint16_t* value3, uint16_t* value4, uint8_t* byte7, uint8_t* byte8);

// The 11 bytes at `report` (report id first) to the type's active unit.
FTD_API int32_t WriteRawDataToQNDevice(uint32_t productId, const uint8_t* report);

// The device commands of the table.
#define QNUSB_CMD0(name, ...) FTD_API int32_t name();
#define QNUSB_CMD1(name, ...) FTD_API int32_t name(int32_t value);
#include "qnpellham/commands.inc"
#undef QNUSB_CMD0
#undef QNUSB_CMD1
