// The C172 panel and control test pages as tables: which block value each
// state label and bar shows, and how.
#pragma once
#include <vector>

#include "panels/page_core.h"

namespace panels {

inline constexpr int kSwitchBlock = 1001;
inline constexpr int kThrottleBlock = 1002;
inline constexpr int kYokeBlock = 1004;
inline constexpr int kRudderBlock = 1005;
inline constexpr int kTrimBlock = 1006;

// Switch panel page: the twelve switch and lamp bits, then the standby
// battery switch (byte 51).
std::vector<LabelBinding> SwitchPanelLabels();
// The four rotary knobs: bar control and 16-bit offset.
struct KnobBar {
  int control;
  int offset;
  int start;
  const char* caption;
  int captionControl;
};
const std::vector<KnobBar>& SwitchPanelKnobs();

// Circuit-breaker panel page: the magneto (byte 54), then the 35 breakers.
std::vector<LabelBinding> BreakerPanelLabels();

// Throttle panel page: ALT STATIC AIR, GA, CABIN HEAT, CABIN AIR.
std::vector<LabelBinding> ThrottlePanelLabels();
BarBinding ThrottleBar();
BarBinding MixtureBar();
// Flaps lever value and its four points, the pointer's UP and FULL.
inline constexpr int kFlapsLever = 66;
inline constexpr int kFlapsPointUp = 70, kFlapsPointFull = 72, kFlapsPoint10 = 74, kFlapsPoint20 = 76;
inline constexpr int kFlapsPointerUp = 82, kFlapsPointerFull = 84;

// Yoke page: push-to-talk 1370 and 1371, autopilot disconnect 1369, the two
// trim switches 1367 and 1368.
std::vector<LabelBinding> YokeLabels();
BarBinding PitchBar();
BarBinding RollBar();

// Rudder page: the parking brake.
std::vector<LabelBinding> RudderLabels();
BarBinding RudderBar();
BarBinding LeftBrakeBar();
BarBinding RightBrakeBar();

// Trim page: the fuel selector 1361 (its colour follows the fuel cut for
// values outside 0-3) and the fuel cut 2382.
std::vector<LabelBinding> TrimLabels();
inline constexpr int kTrimActual = 58, kTrimMinimum = 62, kTrimMaximum = 64;

// ELT/Hobbs page: the ELT switch label, fed from HLMK_GetArtexEltSwitch.
std::vector<LabelBinding> EltLabels();

}  // namespace panels
