/*
 * Ties DA42 controls to bytes and bits of one status block and turns page input into output
 * values. TwoState and ThreeState build the label rows, each naming a field and the text and
 * colour for its values. The LED side runs the other way: ToggleLed derives the next state from a
 * button's caption, and Da42LedBits keeps the state per button and joins it into one byte per
 * group. The row tables are function-local statics, so references to them stay valid after the
 * call.
 */
#include "panels/da42_tables.h"

#include "panels/da40_tables.h"

#include <algorithm>

namespace panels {

namespace {

// A two-state label: "ON" on green when its bit (or byte, bit < 0) is not 0,
// "OFF" on grey.
LabelBinding TwoState(int control, int offset, int bit) {
  LabelBinding b;
  b.control = control;
  // With a negative bit the whole byte counts: a byte of 0x40 reads as 1 and still finds the "ON"
  // state. With a real bit, the other bits of the byte have no effect.
  b.field = bit < 0 ? Field{kDa42Block, offset, Width::NonZero} : Field{kDa42Block, offset, Width::Bit, bit};
  b.states = {{0, "OFF", Colour::Grey}, {1, "ON", Colour::Green}};
  b.startText = "OFF";
  return b;
}

// A three-valued byte: green for 1, cyan for 2, grey otherwise; a value
// outside 0-2 leaves the text.
LabelBinding ThreeState(int control, int offset, const char* v0, const char* v1, const char* v2,
                        const char* start = "OFF") {
  LabelBinding b;
  b.control = control;
  b.field = Field{kDa42Block, offset, Width::U8};
  b.states = {{0, v0, Colour::Grey}, {1, v1, Colour::Green}, {2, v2, Colour::Cyan}};
  // A byte of 3, for example, has no state, so only the colour changes, to grey, and the last text
  // stays on the label.
  b.other = OtherValue::Fixed;
  b.otherColour = Colour::Grey;
  b.startText = start;
  return b;
}

}  // namespace

std::vector<LabelBinding> Da42TestLabels() {
  std::vector<LabelBinding> rows{TwoState(2307, 48, 4)};
  const int lights[] = {2302, 2303, 2304, 2305, 2306};
  // The five lights sit in bits 1 to 5 of byte 49, in array order: 2302 reads bit 1 and 2306 reads
  // bit 5. Reordering the array moves the lights to other bits.
  for (int i = 0; i < 5; ++i) rows.push_back(TwoState(lights[i], 49, i + 1));
  // The start text is given here because value 0 reads "A" on this switch, not the default "OFF".
  rows.push_back(ThreeState(2309, 50, "A", "B", "AUTO", "A"));
  rows.push_back(TwoState(2310, 51, 0));
  rows.push_back(TwoState(2311, 51, 1));
  rows.push_back(ThreeState(2312, 52, "A", "B", "AUTO", "A"));
  rows.push_back(TwoState(2313, 53, 0));
  rows.push_back(TwoState(2314, 53, 1));
  rows.push_back(TwoState(2315, 53, 2));
  rows.push_back(ThreeState(2316, 54, "OFF", "NORM", "HIGH"));
  rows.push_back(TwoState(2298, 55, 0));
  rows.push_back(TwoState(2320, 55, 1));
  rows.push_back(TwoState(2285, 55, 2));
  rows.push_back(TwoState(1370, 56, -1));
  rows.push_back(TwoState(2299, 57, 0));
  rows.push_back(TwoState(1605, 57, 1));
  rows.push_back(ThreeState(1604, 58, "ON", "LEFT", "RIGHT"));
  const int byte59[] = {1610, 1609, 1611, 1607, 1606, 1601, 1602};
  // The array position is the bit number, so 1610 reads bit 0 and 1602 reads bit 6 of byte 59.
  for (int i = 0; i < 7; ++i) rows.push_back(TwoState(byte59[i], 59, i));
  rows.push_back(ThreeState(1600, 60, "UP", "APP", "LDG", "UP"));
  rows.push_back(ThreeState(2324, 61, "OFF", "DOWN", "UP"));
  // The right trim switch is coloured like a two-state label.
  LabelBinding right = ThreeState(2325, 62, "OFF", "DOWN", "UP");
  // states is indexed by position, and ThreeState puts value 2 at index 2. The label is then green
  // for 1, 2 and out-of-range values, and grey only for 0.
  right.states[2].colour = Colour::Green;
  right.otherColour = Colour::Green;
  rows.push_back(right);
  const int byte63[] = {2326, 2327, 2287, 2289, 2334, 2335, 2336};
  for (int i = 0; i < 7; ++i) rows.push_back(TwoState(byte63[i], 63, i));
  rows.push_back(TwoState(2295, 64, -1));
  rows.push_back(TwoState(2292, 65, -1));
  return rows;
}

const std::vector<Da42Dimmer>& Da42Dimmers() {
  static const std::vector<Da42Dimmer> rows{{2300, 112, "INSTRUMENT"}, {2301, 114, "FLOOD"}};
  return rows;
}

const std::vector<Da42Axis>& Da42Axes() {
  static const std::vector<Da42Axis> rows{
      {"PITCH", 2322, 136, 140, 142},       {"ROLL", 2323, 148, 152, 154},
      {"RUDDER", 1220, 160, 164, 166},      {"LEFT BRAKE", 2279, 172, 176, 178},
      {"RIGHT BRAKE", 2264, 180, 184, 186}, {"RUDDER TRIM", 1635, 188, 192, 194},
      {"LH THROTTLE", 2337, 196, 200, 202}, {"RH THROTTLE", 1212, 204, 208, 210},
      {"ELEVATOR TRIM", kDa42ElevatorTrimBar, 212, 216, 218},
  };
  return rows;
}

const std::vector<Da42FuelSelector>& Da42FuelSelectors() {
  static const std::vector<Da42FuelSelector> rows{
      {2338, 116, 120, 122, 124, "LH FUEL\nSELECOTTLE"},
      {2296, 126, 130, 132, 134, "RH FUEL\nSELECOTTLE"},
  };
  return rows;
}

// Passes the position and its three reference points on unchanged, in the order off, cross, on.
std::optional<int> ClassifyFuel(int position, int off, int cross, int on) {
  return ClassifyFuelSelector(position, off, cross, on);
}

const char* FuelStateText(int state) {
  switch (state) {
    case kFuelOff: return "OFF";
    case kFuelCross: return "Cross";
    case kFuelOn: return "ON";
    // A state that is none of the three shows as an error; FuelStateColour pairs it with red.
    default: return "Error";
  }
}

Colour FuelStateColour(int state) {
  switch (state) {
    case kFuelOff: return Colour::Grey;
    case kFuelCross: return Colour::Green;
    case kFuelOn: return Colour::Cyan;
    default: return Colour::Red;
  }
}

// The bit is the button's share of its group's byte, so within a group the bits must not overlap.
// A control may appear only once, since Da42LedBits finds its row by control number.
const std::vector<Da42LedButton>& Da42LedButtons() {
  static const std::vector<Da42LedButton> rows{
      {2308, Da42Led::Elt, 1, "LED"},
      {2317, Da42Led::DeIce, 0x01, "UP\nLED"},
      {2318, Da42Led::DeIce, 0x02, "MIDDLE\n LED"},
      {2319, Da42Led::DeIce, 0x04, "DOWN\nLED"},
      {16, Da42Led::Gear, 0x01, "NOSE\nLED"},
      {15, Da42Led::Gear, 0x02, "LEFT\nLED"},
      {13, Da42Led::Gear, 0x04, "RIGHT\nLED"},
      {14, Da42Led::Gear, 0x80, "UNSAFE\nLED"},
      {8, Da42Led::Flaps, 0x01, "UP\nLED"},
      {9, Da42Led::Flaps, 0x02, "APP\nLED"},
      {7, Da42Led::Flaps, 0x04, "LDG\nLED"},
      {2341, Da42Led::Hobbs, 1, "HOUR\nHOBBS"},
  };
  return rows;
}

// The caption itself holds the state. Only "On" leads to off; any other text, such as the first
// caption "UP\nLED", leads to on.
LedToggle ToggleLed(const std::string& caption) {
  if (caption == "On") return {"Off", false};
  return {"On", true};
}

// Returns the new byte for the button's whole group, not just its own bit. With the gear buttons,
// 16 on gives 0x01, 14 on then gives 0x81, and 16 off leaves 0x80. An unknown control stores
// nothing and returns 0.
uint8_t Da42LedBits::Set(int control, bool on) {
  const Da42LedButton* button = nullptr;
  for (const Da42LedButton& b : Da42LedButtons())
    if (b.control == control) button = &b;
  if (button == nullptr) return 0;
  auto it = std::find_if(bits_.begin(), bits_.end(), [&](const auto& p) { return p.first == control; });
  // A button gets its entry on first use; until then it counts as off.
  if (it == bits_.end()) it = bits_.insert(bits_.end(), {control, 0});
  it->second = on ? button->bit : 0;
  return Group(button->group);
}

// Rebuilds the byte from the stored buttons by OR, looking up each one's group in the table, so
// buttons of other groups add nothing.
uint8_t Da42LedBits::Group(Da42Led group) const {
  uint8_t bits = 0;
  for (const auto& [control, bit] : bits_)
    for (const Da42LedButton& b : Da42LedButtons())
      if (b.control == control && b.group == group) bits = static_cast<uint8_t>(bits | bit);
  return bits;
}

// Sends tenths of the typed whole seconds, held to 5 to 50: "12" gives 120, an empty box reads as
// 0 and gives 50, and "99" gives 500. Clamping before the multiplication keeps the result within
// 16 bits.
uint16_t TrimControlTime(const std::string& text) {
  const long long seconds = std::clamp<long long>(EditInteger(text), 5, 50);
  return static_cast<uint16_t>(seconds * 10);
}

}  // namespace panels
