// The virtual HID hub: plays HID devices for the HID access library's hub
// backend, in the test's process or in the VirtualHidHub program, on a
// SOCK_SEQPACKET Unix socket (wire in vhid/wire.h).
//
// A device has ids, a release number, strings and a path; it can be plugged
// and unplugged (with arrival and removal notices to watchers), sends the
// input reports a test or an operator sets to every open read channel, and
// leaves a bounded record of every output report it takes. Faults make it
// misbehave as real devices do.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vhid {

struct DeviceSpec {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t version = 0;  // release number, BCD as the device gives it
  std::string manufacturer;
  std::string product;
  std::string serial;
  std::string path;  // empty: "vhid:<number, 4 digits>"
  uint32_t inputLength = 0;  // length of the input report that bits are set in (0: as long as needed)
};

struct Faults {
  bool heldExclusive = false;   // another program holds it: it cannot be probed or opened
  bool readOpenFails = false;   // opening it for reading fails
  bool writeOpenFails = false;  // opening it for writing fails
  uint32_t writeDelayMs = 0;    // each write is answered this late
  uint32_t writeError = 0;      // each write fails with this system error (0: none)
};

// An input report a device sends by itself, `delayMs` after the output
// report it answers.
struct TimedInput {
  uint32_t delayMs = 0;
  std::vector<uint8_t> report;
};

// What a device does with the output reports it takes, besides recording
// them: the input reports it answers with. Called on the hub's thread with
// the hub's lock held, so it must not call the hub.
class DeviceBehaviour {
 public:
  virtual ~DeviceBehaviour() = default;
  virtual std::vector<TimedInput> OnOutput(const std::vector<uint8_t>& report) = 0;
};

// One output report the device took.
struct OutputRecord {
  uint64_t seq = 0;     // from 1, across all devices
  uint32_t timeMs = 0;  // monotonic milliseconds when it arrived
  uint32_t device = 0;  // the device's number
  std::vector<uint8_t> report;
};

struct DeviceState {
  uint32_t number = 0;
  DeviceSpec spec;
  bool plugged = false;
  Faults faults;
  std::vector<uint8_t> input;  // the last input report set
  uint32_t readers = 0;        // open read channels
  uint32_t writers = 0;        // open write channels
};

// Error codes the hub answers with (system error numbers of the original platform).
inline constexpr uint32_t kErrorAccessDenied = 5;
inline constexpr uint32_t kErrorSharingViolation = 32;
inline constexpr uint32_t kErrorNotConnected = 1167;
inline constexpr uint32_t kErrorInvalidLength = 24;

class Hub {
 public:
  // Serves the hub on `path` (default: FTD_HID_HUB, else <runtime folder>/hidhub.sock).
  // A socket file left by a program that ended is replaced; one in use is not.
  static std::unique_ptr<Hub> Listen(const std::string& path, std::string* error);
  ~Hub();
  Hub(const Hub&) = delete;
  Hub& operator=(const Hub&) = delete;

  const std::string& Path() const;

  // Adds a device; its number (from 0, in the order added = enumeration order).
  uint32_t Add(DeviceSpec spec, bool plugged = true);
  bool Plug(uint32_t device);
  bool Unplug(uint32_t device);
  // Sets the device's input report and sends it to every open read channel.
  bool SetInput(uint32_t device, std::vector<uint8_t> report);
  // Sets one bit of the current input report (bit n is bit n mod 8 of byte
  // 1 + n div 8; the report starts as inputLength zero bytes and grows as
  // needed) and sends the report.
  bool SetInputBit(uint32_t device, uint32_t bit, bool value);
  bool SetFaults(uint32_t device, const Faults& faults);
  // Gives a device a behaviour (none: it only records). An answer due later
  // is sent only while the device stays plugged.
  bool SetBehaviour(uint32_t device, std::shared_ptr<DeviceBehaviour> behaviour);
  std::shared_ptr<DeviceBehaviour> Behaviour(uint32_t device) const;

  std::vector<DeviceState> Devices() const;
  std::optional<DeviceState> Device(uint32_t device) const;
  // The record of output reports (of one device, or all), oldest first.
  std::vector<OutputRecord> Outputs(std::optional<uint32_t> device = std::nullopt) const;
  void ClearOutputs();
  // At most this many records are kept (default 10000); the oldest go first.
  void SetOutputLimit(size_t limit);
  // Called (on the hub's thread) for every output report taken.
  void SetOutputHook(std::function<void(const OutputRecord&)> hook);

  struct Impl;

 private:
  explicit Hub(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Named sets of devices for the program's --devices option: "bezels" (the
// PFD and MFD bezels and the audio panel). nullopt for an unknown name.
std::optional<std::vector<DeviceSpec>> PresetDevices(std::string_view name);

// The bezels' ids.
inline constexpr uint16_t kBezelVendorId = 0x0689;
inline constexpr uint16_t kPfdProductId = 0x1001;
inline constexpr uint16_t kMfdProductId = 0x1002;
inline constexpr uint16_t kAudioProductId = 0x1003;

}  // namespace vhid
