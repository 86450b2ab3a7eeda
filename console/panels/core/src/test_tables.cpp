/*
 * Binds the controls of the switch, breaker, throttle, yoke, rudder, trim and ELT panels to the
 * block fields they show. The functions only return data: label bindings join a control to a
 * field, its states and a start text, and bar bindings join a control to its offsets. Control
 * numbers are not unique across panels, as 1150 is the standby label in one list and the magneto
 * in another, so each list has to stay with its own panel.
 */
#include "panels/test_tables.h"

namespace panels {

std::vector<LabelBinding> SwitchPanelLabels() {
  // The bits run without a gap from bit 3 of byte 48 to bit 6 of byte 49. Where both captions are
  // the same, the text does not tell the state.
  std::vector<LabelBinding> rows{
      BitLabel(1148, kSwitchBlock, 48, 3, "   ALT    ON", "   ALT    OFF"),
      BitLabel(1152, kSwitchBlock, 48, 4, "   BAT    ON", "   BAT    OFF"),
      BitLabel(1153, kSwitchBlock, 48, 5, "  BUS      1      ON", "  BUS      1      OFF"),
      BitLabel(1155, kSwitchBlock, 48, 6, "  BUS      2      ON", "  BUS      2      OFF"),
      BitLabel(1156, kSwitchBlock, 48, 7, "BAN LG", "BAN LG"),
      BitLabel(1157, kSwitchBlock, 49, 0, "LAND LG", "LAND LG"),
      BitLabel(1158, kSwitchBlock, 49, 1, "TAXI LG", "TAXI LG"),
      BitLabel(1159, kSwitchBlock, 49, 2, "NAV LG", "NAV LG"),
      BitLabel(1160, kSwitchBlock, 49, 3, "STB LG", "STB LG"),
      BitLabel(1161, kSwitchBlock, 49, 4, "FUEL LG", "FUEL LG"),
      BitLabel(1162, kSwitchBlock, 49, 5, "PITOT LG", "PITOT LG"),
      BitLabel(1163, kSwitchBlock, 49, 6, "CABIN LG", "CABIN LG"),
  };
  LabelBinding standby;
  standby.control = 1150;
  standby.field = Field{kSwitchBlock, 51, Width::U8};
  standby.states = {{0, "OFF", Colour::Grey}, {1, "ON", Colour::Green}, {2, "TEST", Colour::Cyan}};
  standby.startText = "OFF";
  rows.push_back(standby);
  return rows;
}

const std::vector<KnobBar>& SwitchPanelKnobs() {
  static const std::vector<KnobBar> knobs{
      {1164, 52, 1000, "SW/CB PANELS", 1168},
      {1167, 54, 100, "STBY IND", 1166},
      {1170, 56, 500, "PEDESTAL", 1165},
      {1171, 58, 800, "AVIONICS", 1169},
  };
  return knobs;
}

std::vector<LabelBinding> BreakerPanelLabels() {
  LabelBinding magneto;
  magneto.control = 1150;
  magneto.field = Field{kBreakerPanelBlock, 54, Width::U8};
  magneto.states = {{0, "OFF", Colour::Grey},
                    {1, "RIGHT", Colour::Yellow},
                    {2, "LEFT", Colour::Cyan},
                    {3, "BOTH", Colour::Magenta},
                    {4, "START", Colour::Green}};
  magneto.startText = "OFF";
  std::vector<LabelBinding> rows{magneto};
  for (const C172Breaker& b : C172Breakers()) {
    // The result is dereferenced without a test, so every breaker listed by C172Breakers() must
    // have a bit place; add both together.
    const BitPlace at = *C172BreakerBit(b.id);
    rows.push_back(BreakerBitLabel(b.testControl, kBreakerPanelBlock, at.byte, at.bit, b.testCaption));
  }
  return rows;
}

std::vector<LabelBinding> ThrottlePanelLabels() {
  return {
      BitLabel(1206, kThrottleBlock, 48, 3, "ALT STATIC AIR", "ALT STATIC AIR"),
      BitLabel(1207, kThrottleBlock, 48, 4, "GA", "GA"),
      BitLabel(1208, kThrottleBlock, 48, 5, "CABIN HEAT", "CABIN HEAT"),
      BitLabel(1209, kThrottleBlock, 48, 6, "CABIN AIR", "CABIN AIR"),
  };
}

BarBinding ThrottleBar() { return {1211, kThrottleBlock, 50, 54, 56}; }
// Same spacing as the throttle bar, with each offset moved on by 8.
BarBinding MixtureBar() { return {1212, kThrottleBlock, 58, 62, 64}; }

static LabelBinding TrimSwitch(int control, int offset) {
  LabelBinding b;
  b.control = control;
  b.field = Field{kYokeBlock, offset, Width::U8};
  b.states = {{0, "Trim OFF", Colour::Grey}, {1, "Trim DOWN", Colour::Green}, {2, "Trim UP", Colour::Blue}};
  // A byte above 2 matches no state and falls to this rule, which gives the fixed grey whatever
  // the value.
  b.other = OtherValue::Fixed;
  b.otherColour = Colour::Grey;
  b.startText = "Trim";
  return b;
}

std::vector<LabelBinding> YokeLabels() {
  std::vector<LabelBinding> rows{
      BitLabel(1370, kYokeBlock, 48, 4, "Push To Talk", "Push To Talk"),
      BitLabel(1371, kYokeBlock, 48, 5, "Push To Talk", "Push To Talk"),
      BitLabel(1369, kYokeBlock, 48, 3, "Apdiscomect", "Apdiscomect"),
      TrimSwitch(1367, 50),
      TrimSwitch(1368, 51),
  };
  return rows;
}

BarBinding PitchBar() { return {1217, kYokeBlock, 52, 56, 58, 60, 62, true}; }
BarBinding RollBar() { return {1216, kYokeBlock, 64, 68, 70, 72, 74, true}; }

std::vector<LabelBinding> RudderLabels() {
  return {BitLabel(1224, kRudderBlock, 48, 3, "Parking Brake", "Parking Brake")};
}

BarBinding RudderBar() { return {1220, kRudderBlock, 50, 54, 56, 58, 60, true}; }
BarBinding LeftBrakeBar() { return {1221, kRudderBlock, 62, 66, 68}; }
BarBinding RightBrakeBar() { return {1222, kRudderBlock, 70, 74, 76}; }

std::vector<LabelBinding> TrimLabels() {
  LabelBinding selector;
  selector.control = 1361;
  selector.field = Field{kTrimBlock, 68, Width::U8};
  selector.states = {{0, "Fuel Select OFF", Colour::Grey},
                     {1, "Fuel Select LEFT", Colour::Yellow},
                     {2, "Fuel Select BOTH", Colour::Green},
                     {3, "Fuel Select RIGHT", Colour::Cyan}};
  // A selector byte above 3 matches no state, so its colour follows the linked fuel cut bit:
  // yellow when set, grey when clear. These are the colours the cut label itself uses, and linked
  // must name that label's control, so a renumbering has to change both.
  selector.other = OtherValue::ByLinkedBit;
  selector.otherColour = Colour::Yellow;
  selector.otherClear = Colour::Grey;
  selector.linked = 2382;
  selector.startText = "Fuel Select OFF";
  LabelBinding cut;
  cut.control = 2382;
  cut.field = Field{kTrimBlock, 48, Width::Bit, 7};
  // With null texts the two states differ only in colour, and the caption comes from startText.
  cut.states = {{0, nullptr, Colour::Grey}, {1, nullptr, Colour::Yellow}};
  cut.startText = "Fuel Cut";
  return {selector, cut};
}

std::vector<LabelBinding> EltLabels() {
  LabelBinding elt;
  elt.control = 1357;
  elt.field = Field{0, 0, Width::U8};  // fed from the library's answer
  elt.states = {{0, "ELT Switch", Colour::Grey}};
  // Zero is the one listed state; any other answer, 1 or 200 alike, takes the green.
  elt.other = OtherValue::Fixed;
  elt.otherColour = Colour::Green;
  elt.startText = "ELT Switch";
  return {elt};
}

}  // namespace panels
