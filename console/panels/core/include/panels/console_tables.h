// The C172 control console test page without a window: which console block
// value each state label, bar and percent edit shows, and the rules of its
// buttons (gear lights, trim motor, percent entries, flaps pointer).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "panels/page_core.h"

namespace panels {

inline constexpr int kConsoleBlock = 1034;

// Flaps lever value and its four points, the pointer's UP and FULL.
inline constexpr int kConsoleFlapsLever = 68;
inline constexpr int kConsoleFlapsPointUp = 72, kConsoleFlapsPointFull = 74, kConsoleFlapsPoint10 = 76,
                     kConsoleFlapsPoint20 = 78;
inline constexpr int kConsoleFlapsPointerUp = 84, kConsoleFlapsPointerFull = 86;
// Elevator trim: actual position, minimum and maximum.
inline constexpr int kConsoleTrimActual = 100, kConsoleTrimMinimum = 104, kConsoleTrimMaximum = 106;
// The flaps lever text before the first refresh (a zero block lies on every
// midpoint, so it stays).
inline constexpr const char* kConsoleFlapsStartText = "20°";

// The state labels in refresh order: fuel tank, push-to-talk and autopilot,
// trim switches, parking brake, the on/off texts and magnetos.
std::vector<LabelBinding> ConsoleLabels();

// Bars with a range in the block, in refresh order: throttle, mixture,
// pitch, roll (centre band folded), rudder, left and right brake.
const std::vector<BarBinding>& ConsoleBars();

// Bars on the fixed range 0..4095: panel lights, aileron trim, rudder trim.
struct FixedBar {
  int control;
  int offset;
};
const std::vector<FixedBar>& ConsoleFixedBars();

// Cowl flap bars: full while the word is not 0, else a sliver.
struct CowlBar {
  int control;
  int offset;
};
const std::vector<CowlBar>& ConsoleCowlBars();
int CowlBarPosition(int word);

// The three percent edits: edit, block byte, "Set" button, export.
struct PercentEdit {
  int edit;
  int offset;
  int button;
  const char* exportName;
};
const std::vector<PercentEdit>& ConsolePercentEdits();
struct PercentEntry {
  std::string shown;  // written back into the edit
  int value;          // 1..100, sent as one byte
};
PercentEntry PercentEntryOf(const std::string& text);

// The elevator trim bar is drawn from the top: its position is the range
// maximum less the actual position.
int TrimBarPosition(int maximum, int actual);
// "Stop": the motor is told its actual position, inside [minimum, maximum];
// nothing on an empty range.
std::optional<int> TrimStop(int actual, int minimum, int maximum);

// The flaps pointer presets "UP", "10°", "20°", "FULL" in button order.
struct FlapsButton {
  int control;
  const char* caption;
};
const std::array<FlapsButton, 4>& ConsoleFlapsButtons();
int ConsoleFlapsPreset(int button, int up, int full);  // button 0..3

// The three gear lights: buttons 1636, 1637, 1560 own bits 0, 2 and 4 of
// one byte, each with its own counter. The byte outlives a reopening; the
// counters start again at 0, so the first click on a lit light sets its bit
// again (the byte is sent unchanged) and the second puts it out.
class GearLights {
 public:
  static constexpr std::array<int, 3> kButtons{1636, 1637, 1560};
  static constexpr std::array<uint8_t, 3> kBits{0x01, 0x04, 0x10};
  // The byte to send for a click on `button` (one of kButtons); nullopt for
  // another control.
  std::optional<uint8_t> Click(int button);
  void Reopen() { counters_ = {}; }
  uint8_t Byte() const { return byte_; }

 private:
  uint8_t byte_ = 0;
  std::array<uint8_t, 3> counters_{};
};

// The hardware protocol data page's device list, in its order ("Ciruit"
// as the list has it).
inline constexpr const char* kProtocolDataDevices[] = {"Switch", "Ciruit Breaker", "Throttle",
                                                      "YOKE",   "Rudder",         "TRIM",
                                                      "G1000 PFD", "G1000 MFD",  "G1000 Audio"};

}  // namespace panels
