// The device types of the cockpit CAN bus as data: which channel each sits
// on, which inputs it reports (switches, selectors, words of key bits,
// encoder steps, axes with their calibration points) and which cockpits are
// made of them. What each device takes from the host (pointers, lamps, LCD
// fields, forces, calibration steps) comes from the driver's own command
// catalogue (qncanhid/commands.inc), so the two cannot drift apart.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cockpit {

enum class InputKind : uint8_t {
  Byte,     // [value]: a switch, key or selector
  Elt,      // [switch, c0, c1, c2, c3]: the ELT switch with the carrier's device code
  Word16,   // [lo, hi]: a 16-bit word (key bits, a value)
  Word32,   // [b0, b1, b2, b3]: a 32-bit word of key bits
  Points,   // [index, lo, hi] per point: point 0 the live reading, 1.. calibration points
  Encoder,  // [0] one step down, [1] one step up; no state, not in the full report
};

struct InputSpec {
  uint16_t id;
  InputKind kind;
  uint8_t points = 0;   // Points: how many (1 to 5)
  bool echo = false;    // a one-byte command under the same id sets this input and is reported back
};

struct DeviceType {
  uint16_t code;
  const char* name;
  uint8_t channel;  // the bus the device sits on and announces itself on
  bool eltCarrier;  // can carry the ELT switch and Hobbs meter (0x2001 to 0x2006)
  std::vector<InputSpec> inputs;
};

// Every device type, 0x2001 to 0x2027 (0x2022 is not assigned).
std::span<const DeviceType> DeviceTypes();
const DeviceType* FindDeviceType(uint32_t code);
const InputSpec* FindInput(const DeviceType& type, uint32_t id);

// The device codes of a cockpit by name: "c172" (panels, yoke, pedals, the
// sixteen gauges, the radio stack and the warning panel), "c172cl" (the same
// with the control-loading units in place of yoke and pedals), "da40ng",
// "da42ng", "bell206", "all"; or a list of device codes ("2001,0x2007 2018").
// nullopt for an unknown name or code.
std::optional<std::vector<uint32_t>> CockpitDevices(std::string_view spec);

// The default serial number (five bytes) and firmware version of a type.
std::vector<uint8_t> DefaultSerial(uint32_t code);
inline constexpr uint8_t kDefaultVersionMajor = 0x01;
inline constexpr uint8_t kDefaultVersionMinor = 0x05;

}  // namespace cockpit
