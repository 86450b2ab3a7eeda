// The USB-HID cockpit driver's state and logic; the exports drive one
// process-wide instance, the tests their own (with the HID access library's
// C++ calls and short periods).
#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <thread>

#include "hidaccess/units.h"
#include "qnpellham/qnpellham.h"

namespace qnusb {

// The device types' slots, in scan, removal and full-report order.
enum Slot : uint8_t {
  kThrottle = 0,
  kBreaker,
  kSwitch,
  kYoke,
  kRudder,
  kTrim,
  kAirspeed,
  kAltimeter,
  kAttitude,
  kCompass,
  kCombined,
  kSlotCount
};
inline constexpr std::array<uint16_t, kSlotCount> kProductIds = {
    kUsbThrottlePanel, kUsbBreakerPanel, kUsbSwitchPanel,   kUsbYoke,    kUsbRudderPedals, kUsbTrimWheel,
    kUsbAirspeedGauge, kUsbAltimeter,    kUsbAttitudeGauge, kUsbCompass, kUsbCombinedBoard};

// The slot of a product id; nullopt for a value that names no type.
std::optional<size_t> SlotOf(uint32_t productId);

inline constexpr uint32_t kReportLength = 21;
inline constexpr uint32_t kOutputLength = 11;
inline constexpr uint32_t kInvalidParameter = 87;

// The driver's periods.
struct Timing {
  uint32_t fullReportPeriodMs = 5000;  // between two passes of the full-report thread
  uint32_t writePauseMs = 5;           // after every write
  hidaccess::UnitTiming units;
};

// The slot record from the unit manager's view of a unit.
HidDeviceSlot SlotRecord(const hidaccess::UnitInfo& u);

// The command table: who gets a command and its report.
enum class Rule : uint8_t { To, Else, ByPid, Breaker, Hobbs, Elt };
struct Target {
  Rule rule;
  uint8_t first;
  uint8_t second;
};
// A report byte: a constant, or one of the argument's bytes.
inline constexpr uint16_t kOpV0 = 0x100;
struct CommandSpec {
  const char* name;
  bool takesArgument;
  Target target;
  std::array<uint16_t, kOutputLength - 1> bytes;  // report bytes 1 to 10
};
std::span<const CommandSpec> CommandTable();
const CommandSpec* FindCommand(std::string_view name);
// The report of a command for an argument.
std::array<uint8_t, kOutputLength> BuildReport(const CommandSpec& spec, uint32_t argument);
// The breaker numbers the breaker panel trips.
bool IsTrippableBreaker(uint32_t number);

class Driver {
 public:
  explicit Driver(hidaccess::HidCalls calls, Timing timing = {});
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  int32_t Open(UsbReportCallback report, UsbUnitCallback unit, void* user, hidaccess::Backend* backend = nullptr);
  int32_t Close();

  int32_t Version(uint32_t productId, uint16_t* version);
  int32_t SerialNumber(uint32_t productId, char* buffer20);
  int32_t Path(uint32_t productId, char* buffer260);
  int32_t IsConnected(uint32_t productId);
  int32_t DeviceCount();
  int32_t SameDeviceNumber(uint32_t productId);
  int32_t IsUseEltHobbs(uint32_t productId);
  int32_t FlapsPointerRange(uint16_t* low, uint16_t* high);
  int32_t TrimPointerRange(uint16_t* low, uint16_t* high);

  // One command of the table with its argument (0 when it takes none).
  int32_t Run(const CommandSpec& spec, uint32_t argument);
  int32_t WriteRaw(uint32_t productId, const uint8_t* report);

 private:
  std::shared_ptr<hidaccess::UnitManager> Units();
  bool Active(size_t slot);
  // Writes to the slot's active unit and pauses: -1 without active unit,
  // else the write's result.
  int32_t Write(size_t slot, const uint8_t* report);
  int32_t Send(size_t slot, const uint8_t* report);
  void OnReport(size_t slot, const uint8_t* report);
  void FullReportLoop();
  int32_t Text(uint32_t productId, char* buffer, size_t size, bool path);

  const hidaccess::HidCalls calls_;
  const Timing timing_;
  UsbReportCallback report_ = nullptr;
  void* user_ = nullptr;

  hidaccess::OpenUnits units_;
  std::mutex mu_;  // guards the full-report thread's stop flag
  std::condition_variable wake_;
  std::thread fullReports_;
  bool stop_ = false;

  // Learnt from the devices' status reports; kept while the driver lives
  // (closing and unplugging clear none of them).
  std::array<std::atomic<bool>, kSlotCount> fullReport_{};
  std::array<std::atomic<bool>, kSlotCount> eltHobbs_{};
  std::array<std::atomic<bool>, kSlotCount> gaugeStarted_{};
  std::mutex rangeMu_;
  uint16_t flapsRange_[2] = {};
  uint16_t trimRange_[2] = {};
};

// Decoders of a report callback's payload (report bytes 1 to 20).
int32_t DecodeDigital(uint8_t type, const uint8_t* p, uint8_t* sub, uint16_t* item, uint16_t* state);
int32_t DecodeEncoder(const uint8_t* p, uint8_t* sub, uint16_t* item, uint16_t* steps);
int32_t DecodeCalibration(const uint8_t* p, uint8_t* sub, uint16_t* item, uint16_t* status);
int32_t DecodeAnalog(const uint8_t* p, uint8_t* sub, uint16_t* item, uint16_t* position, uint8_t* flags,
                     uint8_t* count, uint16_t* v1, uint16_t* v2, uint16_t* v3, uint16_t* v4, uint8_t* byte7,
                     uint8_t* byte8);

}  // namespace qnusb
