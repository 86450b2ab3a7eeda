/*
 * Describes the bezel and audio panel controls and drives the triangle LEDs. BezelLabels and
 * AudioPanelLabels produce label bindings, which say where a control's value sits in a status
 * block and what text and colour it gets. TriangleLedMask and ChaseSequencer work in the output
 * direction: both yield a mask with one bit per LED, the first from button presses and the second
 * from elapsed time. Each keeps its own state, and an empty result means there is nothing to send.
 */
#include "panels/g1000_tables.h"

namespace panels {

namespace {

struct Knob {
  int offset;
  int control;
  // The position gives the action number: the first text belongs to action 1. Action 0 means idle
  // and is added in BezelLabels.
  std::vector<const char*> texts;  // actions 1..n
  bool range;                      // the range knob: actions 4..7 pale yellow
};

const std::vector<Knob>& Knobs() {
  static const std::vector<Knob> knobs{
      {54, 1289, {"NAV ID", "NAV VOL DN", "NAV VOL UP"}, false},
      {56, 1291, {"Nav 1-2", "Coarse Nav DN", "Coarse Nav UP", "Fine Nav DN", "Fine Nav UP"}, false},
      {58, 1293, {"HDG Sync", "HDG DN", "HDG UP"}, false},
      {60, 1148, {"ALT PB", "Coarse Alt DN", "Coarse Alt UP", "Fine Alt DN", "Fine Alt UP"}, false},
      {62, 1153, {"COM Squelch", "COM VOL DN", "COM VOL UP"}, false},
      {64, 1152, {"COM 1-2", "Coarse Com DN", "Coarse Com UP", "Fine Com DN", "Fine Com UP"}, false},
      {66, 1151, {"Center CDI", "BARO DN", "BARO UP", "CRS DN", "CRS UP"}, false},
      {68, 1150,
       {"Range Pan", "Range Zoom Out", "Range Zoom In", "Range Up", "Range DN", "Range Left", "Range Right"},
       true},
      {70, 1149, {"FMS Cursor", "Coarse FMS DN", "Coarse FMS UP", "Fine FMS DN", "Fine FMS UP"}, false},
  };
  return knobs;
}

// Action colours 1..5 of a knob; the range knob paints 4..7 pale yellow.
Colour KnobColour(int action, bool range) {
  static const Colour kColours[] = {Colour::PaleYellow, Colour::Yellow, Colour::Green, Colour::Magenta,
                                    Colour::Cyan};
  // Must come before the array lookup: the range knob has seven actions, and 6 and 7 would read
  // past the five colours.
  if (range && action >= 4) return Colour::PaleYellow;
  return kColours[action - 1];
}

// A key: its text on pale yellow while set, empty on grey while clear.
LabelBinding Key(int type, int offset, int bit, int control, const char* text) {
  LabelBinding b;
  b.control = control;
  b.field = Field{type, offset, Width::Bit, bit};
  b.states = {{0, "", Colour::Grey}, {1, text, Colour::PaleYellow}};
  b.startText = "";
  return b;
}

// An audio key: its name stays, pale yellow while set.
LabelBinding NamedKey(int offset, int bit, int control, const char* name) {
  LabelBinding b;
  b.control = control;
  b.field = Field{kAudioPanelBlock, offset, Width::Bit, bit};
  // A null text tells the label code to leave the text alone, so the name set as start text stays
  // and only the colour changes.
  b.states = {{0, nullptr, Colour::Grey}, {1, nullptr, Colour::PaleYellow}};
  b.startText = name;
  return b;
}

}  // namespace

// The rows fit either bezel; only the block type they read differs. Control numbers such as 1319
// appear in AudioPanelLabels too, so the two lists need separate label sets, which look labels up
// by control.
std::vector<LabelBinding> BezelLabels(int type) {
  std::vector<LabelBinding> rows;
  for (const Knob& k : Knobs()) {
    LabelBinding b;
    b.control = k.control;
    b.field = Field{type, k.offset, Width::U8};  // the low byte of the word
    // Value 0 clears the text, so a knob shows its action only while the block reports it.
    b.states.push_back({0, "", Colour::Grey});
    for (size_t i = 0; i < k.texts.size(); ++i) {
      // Action numbers start at 1 while the texts start at index 0: for control 1289, value 3
      // shows "NAV VOL UP" in green.
      const int action = static_cast<int>(i) + 1;
      b.states.push_back({action, k.texts[i], KnobColour(action, k.range)});
    }
    // A value above the knob's last action turns the label grey but leaves its text.
    b.other = OtherValue::Fixed;
    b.otherColour = Colour::Grey;
    b.startText = "";
    rows.push_back(b);
  }
  // Keys start at bit 1 of byte 48 because bit 0 is the unit's online flag.
  rows.push_back(Key(type, 48, 1, 1290, "<=>"));
  rows.push_back(Key(type, 48, 2, 1292, "<=>"));
  rows.push_back(Key(type, 48, 3, 1306, "=D=>"));
  rows.push_back(Key(type, 48, 4, 1319, "Menu"));
  rows.push_back(Key(type, 48, 5, 1320, "FPL"));
  rows.push_back(Key(type, 48, 6, 1321, "Proc"));
  rows.push_back(Key(type, 48, 7, 1322, "CLR"));
  rows.push_back(Key(type, 49, 0, 1323, "ENT"));
  static const char* const kSoftKeys[] = {"SK1", "SK2", "SK3", "SK4",  "SK5",  "SK6",
                                          "SK7", "SK8", "SK9", "SK10", "SK11", "SK12"};
  for (int i = 0; i < 12; ++i) {
    // The soft keys run across a byte boundary: SK1 to SK7 use bits 1 to 7 of byte 49, and SK8 to
    // SK12 use bits 0 to 4 of byte 50. Controls run on without a gap, so SK8, with i = 7, is
    // control 1314 at byte 50, bit 0.
    const int offset = i < 7 ? 49 : 50;
    const int bit = i < 7 ? i + 1 : i - 7;
    rows.push_back(Key(type, offset, bit, 1307 + i, kSoftKeys[i]));
  }
  rows.push_back(Key(type, 50, 5, 1294, "AP"));
  rows.push_back(Key(type, 50, 7, 1295, "FD"));
  rows.push_back(Key(type, 51, 0, 1296, "HDG"));
  rows.push_back(Key(type, 51, 1, 1298, "NAV"));
  rows.push_back(Key(type, 51, 2, 1300, "APR"));
  rows.push_back(Key(type, 51, 3, 1302, "VS"));
  rows.push_back(Key(type, 51, 4, 1304, "FLC"));
  rows.push_back(Key(type, 51, 5, 1297, "ALT"));
  rows.push_back(Key(type, 51, 6, 1299, "VNV"));
  rows.push_back(Key(type, 51, 7, 1301, "BC"));
  rows.push_back(Key(type, 52, 0, 1303, "UP"));
  rows.push_back(Key(type, 52, 1, 1305, "DN"));
  return rows;
}

// Keeps the status block and the export names of one unit together, so a page cannot read one
// bezel and drive the other.
BezelExports BezelExportsOf(bool isPfdInstance) {
  if (isPfdInstance) return {kPfdBezelBlock, "HLMK_SetG1KPFDLCD", "HLMK_PFD2MFD", "HLMK_SetG1KPFDBacklight"};
  return {kMfdBezelBlock, "HLMK_SetG1KMFDLCD", "HLMK_MFD2PFD", "HLMK_SetG1KMFDBacklight"};
}

std::vector<LabelBinding> AudioPanelLabels() {
  struct Row {
    int offset, bit, control;
    const char* name;
  };
  // Bit 6 of byte 50 is left out here because it is bound separately below. The control is spelt
  // out in each row since the numbers do not run on: "Nav2" is 1200.
  static const Row kKeys[] = {
      {48, 1, 1313, "C1Mic"}, {48, 2, 1314, "Com1"}, {48, 3, 1315, "C2Mic"}, {48, 4, 1316, "Com2"},
      {48, 5, 1317, "C3Mic"}, {48, 6, 1318, "Com3"}, {48, 7, 1319, "C1/2"},  {49, 0, 1320, "Tel"},
      {49, 1, 1321, "PA"},    {49, 2, 1322, "Spkr"}, {49, 3, 1323, "Mute"},  {49, 4, 1324, "Sens"},
      {49, 5, 1325, "DME"},   {49, 6, 1326, "Nav1"}, {49, 7, 1327, "ADF"},   {50, 0, 1200, "Nav2"},
      {50, 1, 1329, "AUX"},   {50, 2, 1330, "ManSq"}, {50, 3, 1331, "Play"}, {50, 4, 1332, "Pilot"},
      {50, 5, 1333, "CoPlt"},
  };
  std::vector<LabelBinding> rows;
  for (const Row& r : kKeys) rows.push_back(NamedKey(r.offset, r.bit, r.control, r.name));
  LabelBinding selector;
  selector.control = 1334;
  // The selector reports one action number in a byte, not a bit per action, so it shows one action
  // at a time.
  selector.field = Field{kAudioPanelBlock, 52, Width::U8};
  selector.states = {{0, "", Colour::Grey},
                     {1, "Vol Sq Toggle", Colour::PaleYellow},
                     {2, "Pilot DOWN", Colour::Yellow},
                     {3, "Pilot UP", Colour::Green},
                     {4, "Pasngr DOWN", Colour::Magenta},
                     {5, "Pasngr UP", Colour::Cyan}};
  selector.other = OtherValue::Fixed;
  selector.otherColour = Colour::Grey;
  selector.startText = "";
  rows.push_back(selector);
  LabelBinding backup;
  backup.control = 1336;
  backup.field = Field{kAudioPanelBlock, 50, Width::Bit, 6};
  // Unlike the named keys, this label is blank while its bit is clear, so it cannot come from
  // NamedKey.
  backup.states = {{0, "", Colour::Grey}, {1, "Display Backup", Colour::PaleYellow}};
  backup.startText = "";
  rows.push_back(backup);
  return rows;
}

// The bits run from 0 to 20 without gaps, which lets the chase reach each LED by shifting. The
// controls have no such order, as "NAV2" on 1110 shows, so a bit must be looked up and not
// computed from the control.
const std::vector<TriangleLed>& TriangleLeds() {
  static const std::vector<TriangleLed> leds{
      {1292, "COM1 MC", 0}, {1293, "COM1", 1},     {1294, "COM2 MC", 2},   {1295, "COM2", 3},
      {1296, "COM3 MC", 4}, {1297, "COM3", 5},     {1298, "C1/2", 6},      {1299, "TEL", 7},
      {1300, "PA", 8},      {1301, "SPKR", 9},     {1302, "MXR MUTE", 10}, {1303, "HI SENS", 11},
      {1304, "DME", 12},    {1305, "NAV1", 13},    {1306, "ADF", 14},      {1110, "NAV2", 15},
      {1308, "AUX", 16},    {1309, "MANSQ", 17},   {1310, "PLAY", 18},     {1311, "PILOT", 19},
      {1312, "COPLT", 20},
  };
  return leds;
}

// Flips one LED and returns the whole mask, since the other LEDs must keep their state. From 0,
// control 1293 gives 2, 1295 then gives 10, and 1293 again gives 8. An unknown control changes
// nothing and returns no value.
std::optional<uint32_t> TriangleLedMask::Toggle(int control) {
  for (const TriangleLed& led : TriangleLeds()) {
    if (led.control != control) continue;
    mask_ ^= 1u << led.bit;
    return mask_;
  }
  return std::nullopt;
}

// Lights the full set only when no LED is lit; with even one lit, it switches them all off.
uint32_t TriangleLedMask::AllButton() {
  mask_ = mask_ == 0 ? kAllTriangleLeds : 0;
  return mask_;
}

// Also restarts a chase in progress from the first LED, with a fresh wait before it lights.
void ChaseSequencer::Start() {
  step_ = 0;
  elapsedMs_ = 0;
  running_ = true;
}

// Call it regularly with the time since the last call. No value means nothing to send, which
// differs from 0, the mask that turns the LEDs off.
std::optional<uint32_t> ChaseSequencer::Cycle(double elapsedMs) {
  if (!running_) return std::nullopt;
  elapsedMs_ += elapsedMs;
  // The time must exceed kStepMs, not just reach it, and the first LED waits for a full step too.
  if (elapsedMs_ <= kStepMs) return std::nullopt;
  std::optional<uint32_t> send;
  if (step_ < kSteps) {
    // Only the current LED's bit is set, so sending it also puts out the one before.
    send = 1u << step_;
    ++step_;
  } else {
    // One step after the last LED, the chase sends a final 0 and stops, so a full run makes kSteps
    // + 1 sends.
    send = 0;
    running_ = false;
    step_ = 0;
  }
  // Time beyond the step is dropped, so a long gap between calls advances the chase by one step,
  // not several.
  elapsedMs_ = 0;
  return send;
}

}  // namespace panels
