/*
 * Supplies the console panel with its tables and the small rules that go with them. The tables tie
 * control numbers to offsets and bits in the console block, for state labels, bars, percent edits
 * and flaps buttons. The labels come as a new vector on each call, while the other tables are
 * built on first use and handed out by reference. The helper functions turn words and typed text
 * into bar positions, clamped values and flaps presets. Only the gear lights carry state between
 * calls: a byte and a counter per button.
 */
#include "panels/console_tables.h"

#include <algorithm>

namespace panels {

// The caption goes to the start text alone, while the set and clear texts follow the bit. Control
// 1622, for example, starts as "close" and has "OPEN" and "CLOSE" as its two bit texts.
static LabelBinding OnOff(int control, int offset, int bit, const char* caption, const char* set = "ON",
                          const char* clear = "OFF") {
  LabelBinding b = BitLabel(control, kConsoleBlock, offset, bit, set, clear);
  b.startText = caption;
  return b;
}

static LabelBinding Magneto(int control, int offset) {
  LabelBinding b;
  b.control = control;
  b.field = Field{kConsoleBlock, offset, Width::U8};
  b.states = {{0, "OFF", Colour::Grey},
              {1, "RIGHT", Colour::Yellow},
              {2, "LEFT", Colour::Green},
              {3, "BOTH", Colour::Cyan},
              {4, "START", Colour::Magenta}};
  b.startText = "OFF";
  return b;
}

static LabelBinding TrimSwitch(int control, int offset) {
  LabelBinding b;
  b.control = control;
  b.field = Field{kConsoleBlock, offset, Width::U8};
  b.states = {{0, "OFF", Colour::Grey}, {1, "DOWN", Colour::Green}, {2, "UP", Colour::Blue}};
  // A byte above 2 matches no state, so the fixed grey set here applies to it. Magneto sets no
  // such rule and keeps the binding's default.
  b.other = OtherValue::Fixed;
  b.otherColour = Colour::Grey;
  b.startText = "Trim";
  return b;
}

std::vector<LabelBinding> ConsoleLabels() {
  LabelBinding tank;
  tank.control = 1626;
  tank.field = Field{kConsoleBlock, 56, Width::U8};
  tank.states = {{0, "OFF", Colour::Grey}, {1, "LEFT", Colour::Yellow}, {2, "BOTH", Colour::Green}, {3, "RIGHT", Colour::Cyan}};
  tank.startText = "OFF";

  LabelBinding parking;  // a clear bit leaves "Parking"
  parking.control = 1620;
  // Label 1595 in the list below reads this same bit 3 of byte 49, so moving the bit means
  // changing both entries.
  parking.field = Field{kConsoleBlock, 49, Width::Bit, 3};
  parking.states = {{0, nullptr, Colour::Grey}, {1, "Parking", Colour::Green}};
  parking.startText = "park";

  return {
      tank,
      OnOff(1370, 51, 7, "Push To Talk", "Talking", "Push To Talk"),
      OnOff(1371, 52, 0, "Push To Talk", "Talking", "Push To Talk"),
      OnOff(1369, 51, 6, "Apdiscomect", "Apdisconnect", "AP"),
      TrimSwitch(1367, 130),
      TrimSwitch(1368, 131),
      parking,
      OnOff(1615, 48, 5, "OFF"),
      OnOff(1616, 48, 6, "OFF"),
      OnOff(1617, 48, 7, "OFF"),
      OnOff(1169, 49, 0, "OFF"),
      Magneto(1613, 54),
      Magneto(1632, 55),
      OnOff(1595, 49, 3, "park"),
      OnOff(1291, 49, 4, "OFF"),
      OnOff(1596, 49, 5, "OFF"),
      OnOff(1597, 49, 6, "OFF"),
      OnOff(1598, 49, 7, "OFF"),
      OnOff(1599, 50, 2, "OFF"),
      OnOff(1600, 50, 3, "OFF"),
      OnOff(1622, 50, 4, "close", "OPEN", "CLOSE"),
      OnOff(1623, 50, 6, "OFF"),
      OnOff(1624, 50, 7, "OFF"),
      OnOff(1625, 51, 0, "close"),
      OnOff(1627, 51, 3, "OFF"),
      OnOff(1619, 51, 2, "DOWN", "DOWN", "UP"),
  };
}

const std::vector<BarBinding>& ConsoleBars() {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::vector<BarBinding> bars{
      {1211, kConsoleBlock, 114, 118, 120},
      {1212, kConsoleBlock, 122, 126, 128},
      {1217, kConsoleBlock, 132, 136, 138, 140, 142, true},
      {1216, kConsoleBlock, 144, 148, 150, 152, 154, true},
      {1220, kConsoleBlock, 156, 160, 162, 164, 166, true},
      {1221, kConsoleBlock, 168, 172, 174},
      {1222, kConsoleBlock, 176, 180, 182},
  };
  return bars;
}

const std::vector<FixedBar>& ConsoleFixedBars() {
  static const std::vector<FixedBar> bars{{1633, 58}, {1634, 60}, {1635, 64}};
  return bars;
}

const std::vector<CowlBar>& ConsoleCowlBars() {
  static const std::vector<CowlBar> bars{{1639, 110}, {1642, 112}};
  return bars;
}

// Only two positions exist: 0 gives 41, and any other word, negative ones included, gives 4095.
int CowlBarPosition(int word) { return word != 0 ? 4095 : 41; }

const std::vector<PercentEdit>& ConsolePercentEdits() {
  static const std::vector<PercentEdit> edits{
      {1684, 62, 1677, "HLMK_ConsoleSetAileronTrimPercent"},
      {1678, 66, 1679, "HLMK_ConsoleSetRudderTrimPercent"},
      {1680, 158, 1681, "HLMK_ConsoleSetRudderValuePercent"},
  };
  return edits;
}

PercentEntry PercentEntryOf(const std::string& text) {
  const int v = ClampedEditValue(text, 1, 100);
  // The text is rebuilt from the clamped number, so the text and the value of an entry agree
  // whatever was typed.
  return {std::to_string(v), v};
}

// Mirrors the value against its maximum: with a maximum of 4095, an actual of 4095 gives 0 and
// 1000 gives 3095. An actual above the maximum gives a negative result, as nothing is clamped
// here.
int TrimBarPosition(int maximum, int actual) { return maximum - actual; }

std::optional<int> TrimStop(int actual, int minimum, int maximum) {
  // An empty or reversed range gives no stop. The test must come first, because std::clamp is
  // undefined when its lower limit exceeds the upper. With a range of 100 to 900, an actual of 50
  // becomes 100.
  if (minimum >= maximum) return std::nullopt;
  return std::clamp(actual, minimum, maximum);
}

const std::array<FlapsButton, 4>& ConsoleFlapsButtons() {
  static const std::array<FlapsButton, 4> buttons{
      {{1372, "UP"}, {1373, "10°"}, {1374, "20°"}, {1375, "FULL"}}};
  return buttons;
}

// Takes the position in ConsoleFlapsButtons, not the control number, so the cases must follow that
// table's order. Any index other than 0, 1 or 2 gives the full setting.
int ConsoleFlapsPreset(int button, int up, int full) {
  switch (button) {
    case 0: return up;
    case 1: return FlapsPreset(up, full, kFlaps10Factor);
    case 2: return FlapsPreset(up, full, kFlaps20Factor);
    default: return full;
  }
}

// Each button toggles its own bit: a click with the counter at 0 sets the bit, the next one clears
// it. The result is the whole byte with the other lights' bits kept, and a button not in kButtons
// returns nothing and changes nothing.
std::optional<uint8_t> GearLights::Click(int button) {
  for (size_t i = 0; i < kButtons.size(); ++i) {
    if (kButtons[i] != button) continue;
    if (counters_[i] == 0) {
      byte_ = static_cast<uint8_t>(byte_ | kBits[i]);
      counters_[i] = 1;
    } else {
      byte_ = static_cast<uint8_t>(byte_ & ~kBits[i]);
      counters_[i] = 0;
    }
    return byte_;
  }
  return std::nullopt;
}

}  // namespace panels
