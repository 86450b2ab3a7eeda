// The DA42NG test page as tables: which block value each state label and bar
// shows, the fuel selectors' classification, the LED groups and the trim
// control time. The page widget draws what these decide.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "panels/page_core.h"

namespace panels {

// The host has no DA42NG elevator-trim command: the library answers 50 and
// sends nothing for the trim position, control time and motor enable. The
// page's trim controls are built but stay disabled until this is true.
inline constexpr bool kDa42TrimCommandAvailable = false;
inline constexpr const char* kDa42TrimTooltip =
    "The host has no DA42NG elevator trim command yet: these controls send nothing";

// The state labels in refresh order: the switch table, then RESET (64) and
// PAUSE (65).
std::vector<LabelBinding> Da42TestLabels();

// The two dimmer bars (range 0..4096).
struct Da42Dimmer {
  int control;
  int offset;
  const char* caption;
};
const std::vector<Da42Dimmer>& Da42Dimmers();

// The nine axis bars, in refresh order; the last is the elevator trim.
struct Da42Axis {
  const char* caption;
  int control;
  int position, minimum, maximum;  // word offsets
};
const std::vector<Da42Axis>& Da42Axes();
inline constexpr int kDa42ElevatorTrimBar = 2339;
inline constexpr int kDa42TrimSlider = 2280;

// ---- fuel selectors -------------------------------------------------------------

struct Da42FuelSelector {
  int control;
  int position, off, cross, on;  // word offsets
  const char* caption;
};
// Left, then right.
const std::vector<Da42FuelSelector>& Da42FuelSelectors();

// The state a position selects with the three calibrated points, Error for
// inconsistent points or a position outside them; nullopt (state and text
// stay) on a midpoint.
std::optional<int> ClassifyFuel(int position, int off, int cross, int on);
const char* FuelStateText(int state);  // "OFF", "Cross", "ON", "Error"
Colour FuelStateColour(int state);     // grey, green, cyan, red

// ---- LED groups ------------------------------------------------------------------

enum class Da42Led : uint8_t { Elt, DeIce, Gear, Flaps, Hobbs };
struct Da42LedButton {
  int control;
  Da42Led group;
  uint8_t bit;          // the group's bit (ELT and Hobbs: 1)
  const char* caption;  // the caption under it
};
const std::vector<Da42LedButton>& Da42LedButtons();

// One press of an LED button: a caption of "On" becomes "Off" and the bit is
// cleared, any other caption becomes "On" and the bit is set.
struct LedToggle {
  const char* caption;
  bool on;
};
LedToggle ToggleLed(const std::string& caption);

// The LED bits of a page: one byte per button, the OR of a group's.
class Da42LedBits {
 public:
  // Sets the button's bit as `on`; returns the group's bits.
  uint8_t Set(int control, bool on);
  uint8_t Group(Da42Led group) const;

 private:
  std::vector<std::pair<int, uint8_t>> bits_;
};

// "Time": the edit's integer, limited to 5..50, times ten.
uint16_t TrimControlTime(const std::string& text);

// ---- scrolling -----------------------------------------------------------------------

inline constexpr ScrollSteps kDa42TestHorizontal{2, 2, 1, 2, 0};
inline constexpr ScrollSteps kDa42TestVertical{1, 1, 1, 1, 0};
inline constexpr ScrollSteps kDa42CalibrationVertical{1, 1, 1, 1, 1};
inline constexpr int kDa42TestWidth = 1100;
inline constexpr int kDa42TestHeight = 750;
inline constexpr int kDa42CalibrationHeight = 1250;

}  // namespace panels
