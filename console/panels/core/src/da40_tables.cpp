/*
 * Holds the DA40 panel's tables of labels, bars and toggles, and the rules for reading them. Most
 * labels take a bit or byte straight from the DA40 block. The fuel selector label instead takes
 * the code that ClassifyFuelSelector works out from a reading and its three calibrated points.
 * TargetOf turns a bar's row and the current block into a low, a high and a value.
 */
#include "panels/da40_tables.h"

#include <algorithm>
#include <cstring>

namespace panels {

// The points must rise from off through cross to on, though neighbours may be equal. Points out of
// order, or a value outside off to on, give the error code.
std::optional<int> ClassifyFuelSelector(int value, int off, int cross, int on) {
  if (cross < off || on < cross || on < off || value < off || value > on) return kFuelError;
  // Dividing by 2.0 keeps the half: points 100 and 201 meet at 150.5, which no whole reading can
  // hit.
  const double m1 = (static_cast<double>(off) + cross) / 2.0;
  const double m2 = (static_cast<double>(cross) + on) / 2.0;
  const double v = value;
  if (v < m1) return kFuelOff;
  if (v > m1 && v < m2) return kFuelCross;
  if (v > m2) return kFuelOn;
  // Reached when the reading lies exactly on a midpoint. With points 100, 200 and 300, the
  // readings 149, 200 and 251 give off, cross and on, while 150 and 250 give no result.
  return std::nullopt;
}

namespace {

LabelBinding OnOff(int control, int offset, int bit) {
  LabelBinding b = BitLabel(control, kDa40Block, offset, bit, "ON", "OFF");
  return b;
}

// A multi-state text: the given texts, value 1 green, 2 cyan, everything
// else grey; values without a text keep it.
LabelBinding MultiState(int control, int offset, std::vector<const char*> texts, const char* other = nullptr) {
  LabelBinding b;
  b.control = control;
  b.field = Field{kDa40Block, offset, Width::U8};
  // With a fallback text, every value a byte can hold gets its own state. For {"OFF"} with "ON", 0
  // is a grey OFF, 1 a green ON, 2 a cyan ON, and 3 to 255 are grey ON. Without one, only the
  // listed texts get states.
  const int last = other != nullptr ? 255 : static_cast<int>(texts.size()) - 1;
  for (int v = 0; v <= last; ++v) {
    const char* text = v < static_cast<int>(texts.size()) ? texts[static_cast<size_t>(v)] : other;
    b.states.push_back({v, text, v == 1 ? Colour::Green : (v == 2 ? Colour::Cyan : Colour::Grey)});
  }
  b.other = OtherValue::Fixed;
  b.otherColour = Colour::Grey;
  // The first text doubles as the start text, so the list must not be empty.
  b.startText = texts[0];
  return b;
}

}  // namespace

std::vector<LabelBinding> Da40Labels() {
  std::vector<LabelBinding> rows{
      // 3. lights, ELT switch, engine voter, ECU test, engine master, pumps, buses.
      OnOff(2265, 52, 1),
      OnOff(1597, 52, 2),
      OnOff(2267, 52, 3),
      OnOff(1596, 52, 4),
      OnOff(2268, 52, 5),
      OnOff(2271, 48, 4),
      MultiState(2275, 51, {"OFF"}, "ON"),
      OnOff(2280, 50, 5),
      OnOff(2281, 52, 0),
      OnOff(2282, 50, 4),
      OnOff(2270, 50, 3),
      OnOff(2274, 50, 2),
      // 4. electric master key.
      MultiState(2273, 49, {"OFF", "ON", "START"}),
      // 5. fuel transfer, pitot heat.
      OnOff(2272, 50, 0),
      OnOff(1599, 50, 1),
      // 6. flaps switch.
      MultiState(2276, 53, {"UP", "T/O", "LDG"}),
      // 7. RESET, PAUSE, autopilot disconnect.
      OnOff(2277, 54, 0),
      OnOff(2278, 54, 1),
      OnOff(2286, 54, 2),
      // 8. trim switches.
      MultiState(1367, 55, {"OFF", "ON", "UP"}),
      MultiState(2284, 56, {"OFF", "ON", "UP"}),
      // 9. push-to-talk, parking brake, defrost/floor, cabin.
      OnOff(2283, 57, 0),
      OnOff(2294, 57, 1),
      OnOff(2293, 57, 2),
      OnOff(1178, 57, 3),
  };
  LabelBinding fuel;
  fuel.control = kFuelSelectorLabel;
  fuel.field = Field{0, 0, Width::U8};  // fed by the classifier
  // The states are keyed by the classifier's result codes rather than by raw readings. A reading
  // on a midpoint has no code, and so no entry here.
  fuel.states = {{kFuelOff, "OFF", Colour::Grey},
                 {kFuelCross, "CROSS", Colour::Green},
                 {kFuelOn, "ON", Colour::Cyan},
                 {kFuelError, "Error", Colour::Grey}};
  fuel.startText = "OFF";
  rows.push_back(fuel);
  return rows;
}

const std::vector<Da40Bar>& Da40Bars() {
  // A -1 in the range columns marks a bar with fixed limits, given in the last two columns. The
  // other rows name the offsets of their low and high words and leave the fixed limits out.
  static const std::vector<Da40Bar> bars{
      {2258, "INSTRUMENT", 58, -1, -1, 0, 4096},
      {2259, "FLOOD", 60, -1, -1, 0, 4096},
      {1217, "PITCH", 72, 76, 78},
      {1216, "ROLL", 84, 88, 90},
      {1220, "RUDDER", 96, 100, 102},
      {2279, "LEFT BRAKE", 108, 112, 114},
      {2264, "RIGHT BRAKE", 116, 120, 122},
      {1635, "RUDDER TRIM", 124, 128, 130},
      {1211, "THROTTLE", 132, 136, 138},
      {2288, "ELEVATOR TRIM", 140, -1, -1, 0, 255},
  };
  return bars;
}

BarTarget TargetOf(const Da40Bar& bar, const BlockView& block) {
  // Only the low offset is tested, so a fixed bar needs its -1 there. INSTRUMENT gives 0, 4096 and
  // the word at 58; PITCH reads its low at 76, its high at 78 and its value at 72.
  if (bar.rangeMin < 0) return {bar.fixedLow, bar.fixedHigh, block.U16(bar.value)};
  return {block.U16(bar.rangeMin), block.U16(bar.rangeMax), block.U16(bar.value)};
}

const std::vector<Da40Toggle>& Da40Toggles() {
  static const std::vector<Da40Toggle> toggles{
      {3, "LED", 0}, {2266, "UP LED", 0x01}, {4, "T/O LED", 0x02}, {5, "LDG LED", 0x04}, {6, "HOUR\nHOBBS", 0},
  };
  return toggles;
}

// Only the exact caption "On" means the next click turns the toggle off. Any other text turns it
// on, including "ON" and a first caption such as "LED". The caption must not be null, as strcmp
// reads it directly.
bool ToggleTurnsOn(const char* caption) { return std::strcmp(caption, "On") != 0; }

}  // namespace panels
