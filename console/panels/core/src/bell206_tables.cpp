/*
 * Holds the fixed data behind the Bell 206 cyclic, pedal and collective pages: menu rows with
 * their mode commands, button heights, state labels and bars. Small helpers build the recurring
 * label shapes, and the bindings come out in the form that the label and bar logic of page_core
 * reads. No block is read here, and the only things kept between calls are the two menu tables,
 * each built on first use.
 */
#include "panels/bell206_tables.h"

#include <cmath>

#include "helmark/helmark.h"

namespace panels {

namespace {

// One word gives both the export's name and the call, so the two cannot drift apart. The lambda
// captures nothing and only passes its arguments on.
#define BELL_MODE(fn) \
  instruments::ModeCommand { "HLMK_" #fn, [](ControlClient* h, uint8_t m) { return HLMK_##fn(h, m); } }

// "Push To ..." on grey at 0, the on text on green for any other value.
LabelBinding OnOff(int control, int type, int offset, const char* off, const char* on) {
  LabelBinding b;
  b.control = control;
  // NonZero reads a byte of 7 as 1, so the two states below cover every value and the rule for
  // other values is not needed.
  b.field = Field{type, offset, Width::NonZero};
  b.states = {{0, off, Colour::Grey}, {1, on, Colour::Green}};
  b.startText = off;
  return b;
}

// Three states: grey, green, cyan; another value keeps the text on grey.
LabelBinding ThreeWay(int control, int offset, const char* v0, const char* v1, const char* v2) {
  LabelBinding b;
  b.control = control;
  b.field = Field{kBellCollectiveBlock, offset, Width::U8};
  b.states = {{0, v0, Colour::Grey}, {1, v1, Colour::Green}, {2, v2, Colour::Cyan}};
  b.other = OtherValue::Fixed;
  b.otherColour = Colour::Grey;
  b.startText = v0;
  return b;
}

}  // namespace

const std::vector<BellMenuRow>& BellTestMenuRows() {
  static const std::vector<BellMenuRow> rows{
      {2189, "Bell206_Rudder", BellPage::Pedals, kBellPedalsBlock, BELL_MODE(SetBell206RudderMode)},
      {2190, "Bell206_Yoke", BellPage::Cyclic, kBellCyclicBlock, BELL_MODE(SetBell206YokeMode)},
      {1368, "Bell205_Pitch_Lever", BellPage::Collective, kBellCollectiveBlock, BELL_MODE(SetBell206PitchLeverMode)},
  };
  return rows;
}

const std::vector<BellMenuRow>& BellCalibrationMenuRows() {
  static const std::vector<BellMenuRow> rows{
      {2225, "Bell206_Rudder", BellPage::Pedals, kBellPedalsBlock, BELL_MODE(SetBell206RudderMode)},
      {2224, "Bell206_Yoke", BellPage::Cyclic, kBellCyclicBlock, BELL_MODE(SetBell206YokeMode)},
      {2226, "Bell205_Pitch_Lever", BellPage::Collective, kBellCollectiveBlock, BELL_MODE(SetBell206PitchLeverMode)},
  };
  return rows;
}

// The buttons stand at a tenth of the height plus 0, 80 or 160, cut to whole pixels: a height of
// 605 gives 60, 140 and 220.
int BellMenuButtonY(BellPage page, int height) {
  const double top = 0.1 * height;
  switch (page) {
    case BellPage::Cyclic: return static_cast<int>(std::trunc(top));
    case BellPage::Pedals: return static_cast<int>(std::trunc(top + 80));
    case BellPage::Collective: return static_cast<int>(std::trunc(top + 160));
  }
  return 0;
}

std::vector<LabelBinding> BellCyclicLabels() {
  LabelBinding hat;
  hat.control = 2214;
  hat.field = Field{kBellCyclicBlock, 53, Width::U8};
  hat.states = {{0, "Trim On Empty", Colour::Grey},
                {1, "Trim On Up ", Colour::Green},
                {2, "Trim On Down", Colour::Cyan},
                {3, "Trim On Left", Colour::Magenta},
                {4, "Trim On Right", Colour::Yellow}};
  hat.other = OtherValue::DefaultBackground;
  // Differs from the text of state 0 on purpose of the data: with the default cache start of 0,
  // "Trim On Empty" appears only after the value has changed and come back to 0.
  hat.startText = "Trim Empty";
  return {
      OnOff(2215, kBellCyclicBlock, 49, "Push To Release Cargo", "Release Cargo On"),
      OnOff(2213, kBellCyclicBlock, 50, "Push To Star Trim", "Trim  On"),
      OnOff(2212, kBellCyclicBlock, 51, "Push To Mute Override", "Mute Override  On"),
      OnOff(2210, kBellCyclicBlock, 52, "Push To Talk", "Talking"),
      hat,
  };
}

std::vector<LabelBinding> BellCollectiveLabels() {
  // Control 2212 is in the cyclic table too. A LabelSet maps a control to one entry, so the two
  // tables need separate sets.
  return {
      OnOff(2218, kBellCollectiveBlock, 49, "Push To Start", "Starter  On"),
      ThreeWay(2211, 50, "Push To  Turn On LandingLight", "LandingLight On Forward",
               "LandingLight On Both Forward And Down"),
      ThreeWay(2212, 51, "Push To Set Governor PRM", "Governor PRM On Increase", "Governor PRM On Decrease"),
  };
}

// Positional fields: control, block, then the word offsets of value, minimum, maximum, centre low
// and centre high. The last two are -1 for the collective's bars, which have no centre band to
// fold out.
BarBinding BellPitchBar() { return {2209, kBellCyclicBlock, 54, 58, 60, 62, 64, true}; }
BarBinding BellRollBar() { return {2208, kBellCyclicBlock, 66, 70, 72, 74, 76, true}; }
BarBinding BellPedalBar() { return {2201, kBellPedalsBlock, 50, 54, 56, 58, 60, true}; }
BarBinding BellPropPitchBar() { return {2220, kBellCollectiveBlock, 52, 56, 58, -1, -1, true}; }
BarBinding BellThrottleBar() { return {2209, kBellCollectiveBlock, 60, 64, 66, -1, -1, true}; }

}  // namespace panels
