// The device types of the cockpit CAN bus as data, as the devices see the
// bus: which channel each sits on, which inputs it reports (switches,
// selectors, words of key bits, encoder steps, axes with their calibration
// points), which messages it takes from the host and how (their ids,
// payload layouts and what each one does: a value to show or keep, a
// calibration point, step or save, a breaker trip, the presence, full-report
// and calibrate-mode handshakes), and which cockpits are made of them.
//
// A CAN device has no message that starts a firmware update: the update
// tool reaches the device outside this bus, so no device here takes one.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cockpit {

// Byte 0 of the messages a device sends under its own code.
enum StatusByte : uint8_t {
  kStatusPresence = 0x00,
  kStatusFullReport = 0x02,
  kStatusSerial = 0x03,
  kStatusVersion = 0x05,
  kStatusCalibrateMode = 0x08,
  kStatusDeviceFlag = 0xFE,
  kStatusAnswer = 0xFF,  // [0xFF, status]: the answer to a calibration step
};

// The address every device listens to besides its own code.
inline constexpr uint16_t kAllDevices = 0x2000;
// The breaker messages: one id per breaker.
inline constexpr uint16_t kFirstBreaker = 0x2500;
inline constexpr uint16_t kLastBreaker = 0x254F;
// The ELT switch, reported with the code of the panel that carries it.
inline constexpr uint16_t kEltSwitch = 0x211A;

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

// What a message the device takes does.
enum class Role : uint8_t {
  Presence,       // the presence poll: answered with [0x00]
  FullReport,     // the full-report request: answered with the status messages and every input
  CalibrateMode,  // [0x08, flag]: enters (flag non-zero) or leaves calibrate mode; answered with [0x08, 0|1]
  Output,         // a value the device shows, drives or keeps (pointer, lamp, LCD field, force, enable)
  Point,          // a calibration point: its byte is the point number + 1
  Step,           // a fixed calibration step (minimum, maximum, an edge of the centre band, a pointer's end)
  Save,           // keeps the points taken on the message since calibrate mode was entered
  Store,          // a point and its save at once (backlight maximum, colour temperature, flood light)
  Trip,           // a breaker trip: the breaker pops out
};
// Point, Step, Save and Store: each is answered with [0xFF, status] under the
// device's code.
bool IsCalibrationStep(Role role);
const char* RoleName(Role role);

// The channel on which a device hears a message.
enum class Bus : uint8_t {
  Own,   // the channel the device sits on
  Zero,
  One,
  Both,
};

// One kind of message a device takes. The layout names every payload byte:
// two hexadecimal digits a fixed byte, "v" a byte of a value, "p" the
// calibration point byte (point number + 1: 0x01 to 0xFC), "c" a byte of the
// ELT carrier's device code (lowest first; the device takes the message only
// when the code is its own).
struct Receive {
  uint16_t first;  // message id (kOwnCode: the device's own code)
  uint16_t last;   // the last id of a range of ids taken alike (breakers)
  std::string layout;
  Role role;
  Bus bus = Bus::Own;
};
inline constexpr uint16_t kOwnCode = 0;

struct DeviceType {
  uint16_t code;
  const char* name;
  uint8_t channel;  // the bus the device sits on and announces itself on
  bool eltCarrier;  // can carry the ELT switch and Hobbs meter (0x2001 to 0x2006)
  std::vector<InputSpec> inputs;
  std::vector<Receive> receives;
};

// Every device type, 0x2001 to 0x2027 (0x2022 is not assigned).
std::span<const DeviceType> DeviceTypes();
const DeviceType* FindDeviceType(uint32_t code);
const InputSpec* FindInput(const DeviceType& type, uint32_t id);

// Whether the device hears the row's messages on `channel`.
bool Hears(const DeviceType& type, const Receive& row, int channel);
// Whether a payload has the row's layout (for the device `code`).
bool Fits(const Receive& row, const std::vector<uint8_t>& payload, uint32_t code);
// The row under which the device takes a message on `channel` (a row of
// fixed bytes before one with value bytes); nullptr when the device does
// not take it. `carrier` tells whether the device carries the ELT and
// Hobbs unit now.
const Receive* FindReceive(const DeviceType& type, int channel, uint32_t messageId,
                           const std::vector<uint8_t>& payload, bool carrier = true);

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
