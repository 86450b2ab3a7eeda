// The USB cockpit devices the virtual HID hub plays for the USB-HID cockpit
// driver: one table of device types (vendor 0x0689, a product id each), the
// 21-byte input reports (id 2) they send, and their behaviour: a full-report
// request (03 FF 02) is answered with the device's output descriptions
// (status 0xFF 0x0D) and then status 0xFF 0x02; a calibration step (03 FE)
// with a calibration status report of a chosen status, at once or late, or
// not at all; a silent device answers nothing.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vhid/hub.h"

namespace vhid {

inline constexpr uint16_t kCockpitVendorId = 0x0689;
inline constexpr size_t kCockpitReportLength = 21;
inline constexpr uint8_t kCockpitReportId = 2;

// Input report types (byte 1).
enum CockpitInput : uint8_t {
  kInputAnalog = 0x01,
  kInputSwitch = 0x02,
  kInputEncoder = 0x03,
  kInputBreaker = 0x0A,
  kInputCalibration = 0xFE,
  kInputStatus = 0xFF,
};

// One output a device describes in its full report: its type (7 indicator,
// 0x0B pointer), its item and, for a pointer, its range.
struct OutputDescription {
  uint8_t type = 0;
  uint16_t item = 0;
  uint16_t low = 0;
  uint16_t high = 0;
};

struct CockpitType {
  uint16_t productId = 0;
  std::string product;
  std::string serial;
  uint16_t version = 0;
  std::vector<OutputDescription> outputs;
};

// The eleven types in the driver's slot order.
const std::vector<CockpitType>& CockpitTypes();
const CockpitType* FindCockpitType(uint16_t productId);
DeviceSpec CockpitSpec(const CockpitType& type);

// Input reports of 21 bytes (byte 0 the id 2; item numbers little-endian at
// bytes 3-4).
std::vector<uint8_t> CockpitReport(uint8_t type, uint8_t sub, uint16_t item);
// Analog: position at bytes 5-6, byte 7, byte 8, flags at byte 10, values at
// bytes 11-12, 13-14, 15-16, 17-18.
std::vector<uint8_t> AnalogReport(uint8_t sub, uint16_t item, uint16_t position, uint8_t flags,
                                  const std::vector<uint16_t>& values, uint8_t byte7 = 0, uint8_t byte8 = 0);
std::vector<uint8_t> SwitchReport(uint8_t sub, uint16_t item, uint8_t state);
std::vector<uint8_t> BreakerReport(uint8_t sub, uint16_t item, uint8_t state);
// Steps at byte 5; `fast` sets bit 0 of byte 10 (the driver counts five per step).
std::vector<uint8_t> EncoderReport(uint8_t sub, uint16_t item, uint8_t steps, bool fast);
std::vector<uint8_t> CalibrationStatusReport(uint8_t sub, uint16_t item, uint8_t status, uint8_t byte6);
std::vector<uint8_t> StatusReport(uint8_t kind);
std::vector<uint8_t> DescriptionReport(const OutputDescription& d);

// How a device answers a calibration step: the status (byte 5; byte 6 is
// the step code) and how late.
struct CalibrationAnswer {
  uint8_t status = 0;
  uint32_t delayMs = 0;
};

class CockpitDevice : public DeviceBehaviour {
 public:
  explicit CockpitDevice(CockpitType type);
  const CockpitType& Type() const { return type_; }
  void SetSilent(bool silent);
  // nullopt: calibration steps are not answered.
  void SetCalibrationAnswer(std::optional<CalibrationAnswer> answer);
  std::vector<TimedInput> OnOutput(const std::vector<uint8_t>& report) override;

 private:
  const CockpitType type_;
  std::mutex mu_;
  bool silent_ = false;
  std::optional<CalibrationAnswer> calibration_ = CalibrationAnswer{};
};

// Adds a device of the table's type with its behaviour; nullopt for a
// product id the table does not have. An empty serial keeps the table's.
std::optional<uint32_t> AddCockpitDevice(Hub& hub, uint16_t productId, bool plugged = true,
                                         const std::string& serial = {});
// The device's cockpit behaviour, or nullptr.
std::shared_ptr<CockpitDevice> CockpitOf(Hub& hub, uint32_t device);

// The product ids a --devices value names: "usb-cockpit" (all eleven) or a
// comma list of product ids of the table (hexadecimal); nullopt otherwise.
std::optional<std::vector<uint16_t>> CockpitSelection(std::string_view name);

// The control commands of the cockpit devices (see vhid/control.h); nullopt
// for a command that is not one of them.
std::optional<std::string> RunCockpitControl(Hub& hub, const std::vector<std::string>& words);

}  // namespace vhid
