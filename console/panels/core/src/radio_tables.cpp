/*
 * Describes seven radios as data and turns the bytes of a radio's block into label texts and
 * colours. MakeTables builds the rows once, and RadioPanel walks them on each Refresh, comparing
 * every byte with a cached copy and touching a label only when the byte differs. Lamp and knob
 * colours are not stored but worked out when ViewOf is called, so a view reflects the last
 * Refresh. Apart from this, LcdMachine pairs Command, which gives the value to send, with Finish,
 * which takes in the result.
 */
#include "panels/radio_tables.h"

#include <algorithm>

namespace panels {

using instruments::ModeCommand;
using instruments::ValueCommand;

#define MODE(fn) ModeCommand{"HLMK_" #fn, [](ControlClient* h, uint8_t m) { return HLMK_##fn(h, m); }}
// T decides how v is narrowed: 300 through uint8_t arrives as 44, through uint16_t as 300. Naming
// the ValueCommand type also gives the ?: choices in MakeTables one common type, which two bare
// lambdas would not have.
#define VALUE(fn, T) \
  ValueCommand { "HLMK_" #fn, [](ControlClient* h, int64_t v) { return HLMK_##fn(h, static_cast<T>(v)); } }

// ---- knobs ------------------------------------------------------------------------

int KnobDirection(uint8_t last, uint8_t now) {
  // The difference wraps modulo 256 and is then read as signed, so the counter may roll over: 250
  // to 3 gives 9, a forward turn, and 2 to 254 gives -4, a backward one. Direction holds for moves
  // under 128 steps between two reads.
  const auto d = static_cast<int8_t>(static_cast<uint8_t>(now - last));
  return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

// ---- LCD ----------------------------------------------------------------------------

std::optional<uint8_t> LcdMachine::Command(LcdButton button) const {
  if (button == LcdButton::OnOff) {
    // During a self check the on/off button sends nothing; the other button has to end the check
    // first.
    if (state_ == 2) return std::nullopt;
    return static_cast<uint8_t>(state_ == 0 ? 1 : 0);
  }
  // An interrupted check ends at off, even if the display was on before it started.
  return static_cast<uint8_t>(state_ == 2 ? 0 : 2);
}

// Call this with the same button once the result is known and before state_ changes again, since
// it finds the value sent by running Command a second time.
void LcdMachine::Finish(LcdButton button, int result) {
  const std::optional<uint8_t> sent = Command(button);
  if (!sent) return;
  // A failed call changes only the text; state_ stays, so the next press of the same button asks
  // for the same value again.
  if (result != 0) {
    text_ = "Fail";
    return;
  }
  if (button == LcdButton::OnOff) {
    state_ = *sent;
    text_ = state_ == 1 ? "ON" : "OFF";
  } else if (*sent == 0) {
    state_ = 0;
    text_ = "Interrupt";
  } else {
    state_ = 2;
    text_ = "Self Checking";
  }
}

Colour LcdMachine::LabelColour() const {
  if (state_ == 1) return Colour::Green;
  if (state_ == 2) return Colour::Gold;
  return Colour::Default;
}

// ---- radio tables -----------------------------------------------------------------

namespace {

// A lit of -1 lights the lamp on any non-zero byte; 0 or above lights it on exactly that value, so
// several lamps can share one offset.
RadioRow Lamp(int offset, int control, const char* caption, int lit = -1) {
  RadioRow r;
  r.kind = RadioRowKind::Lamp;
  r.offset = offset;
  r.control = control;
  r.caption = caption;
  r.lit = lit;
  return r;
}

// The first Refresh compares with cacheStart, so a byte equal to it leaves the caption standing.
// With 0, a first reading of 0 changes nothing; with 255 or -1 it counts as a change and shows the
// text for 0.
RadioRow Text(int offset, int control, std::vector<LabelState> states, int cacheStart = 0,
              const char* caption = "--------") {
  RadioRow r;
  r.kind = RadioRowKind::Text;
  r.offset = offset;
  r.control = control;
  r.caption = caption;
  r.states = std::move(states);
  r.cacheStart = cacheStart;
  return r;
}

// Zero and non-zero texts.
RadioRow Binary(int offset, int control, const char* zero, Colour zeroColour, const char* set, Colour setColour,
                const char* caption = "--------") {
  // The states are keyed 0 and 1, and nonZero makes Refresh fold other bytes onto key 1, so a
  // reading of 5 shows the set text.
  RadioRow r = Text(offset, control, {{0, zero, zeroColour}, {1, set, setColour}}, 0, caption);
  r.nonZero = true;
  return r;
}

RadioRow Press(int offset, int control, const char* text) {
  return Binary(offset, control, "--------", Colour::Default, text, Colour::Default);
}

RadioRow Knob(int offset, int control, bool inner) {
  RadioRow r;
  r.kind = RadioRowKind::Knob;
  r.offset = offset;
  r.control = control;
  r.inner = inner;
  return r;
}

// The braces fill RadioTable by position, so values must keep the order of its fields, with
// {nullptr, nullptr} holding the slot of an absent command. Row order matters too: the first row
// for a control supplies its caption, and the last one to change in a pass supplies its text.
std::vector<RadioTable> MakeTables() {
  std::vector<RadioTable> t;

  // KAP 140: the knobs, then the ten lamps.
  {
    // Control 2079 carries both knobs, so one label serves bytes 60 and 61. If both move in one
    // pass, byte 61 wins: its row comes last for the text and it is second in the colour entry.
    RadioTable r{"KAP 140",
                 "KAP140Page",
                 226,
                 2035,
                 "KAP 140",
                 kKap140Block,
                 MODE(SetKap140RadioMode),
                 VALUE(SetKap140RadioBacklight, uint8_t),
                 VALUE(SetKap140RadioLcdStatus, uint8_t),
                 {nullptr, nullptr},
                 2106,
                 2104,
                 IDC_LCD_STATE,
                 3,
                 {Knob(60, 2079, true), Knob(61, 2079, false), Lamp(49, 2120, "AP"), Lamp(50, 2121, "HDG"),
                  Lamp(51, 2116, "NAV"), Lamp(52, 2122, "APR"), Lamp(53, 2125, "REV"), Lamp(54, 2109, "ALT"),
                  Lamp(55, 2124, "UP"), Lamp(56, 2123, "DN"), Lamp(57, 2126, "ARM"), Lamp(58, 2127, "BARO")},
                 {{2079, -1, false, 60, Colour::Crimson, Colour::Gold, 61, Colour::SkyBlue, Colour::Green}}};
    t.push_back(std::move(r));
  }
  // KMA 26.
  {
    // The LED word needs 16 bits because the masks in Kma26LedButtons reach 0x1000. The text rows
    // start at 255 so that a first reading of 0 shows EMG, CREW or LO SENS.
    RadioTable r{"KMA 26",
                 "KMA26Page",
                 222,
                 1588,
                 "KMA 26 TSO",
                 kKma26Block,
                 MODE(SetKma26RadioMode),
                 VALUE(SetKma26RadioBacklight, uint8_t),
                 {nullptr, nullptr},
                 VALUE(SetKma26RadioLedStatus, uint16_t),
                 2106,
                 2104,
                 0,
                 3,
                 {Text(64, 2129,
                       {{0, "EMG", Colour::Slate},
                        {1, "C1", Colour::Gold},
                        {2, "C2", Colour::Green},
                        {3, "C3", Colour::SkyBlue},
                        {4, "PA", Colour::Crimson}},
                       255),
                  Knob(62, 2132, true), Knob(61, 2132, false),
                  Text(66, 2131, {{0, "CREW", Colour::Gold}, {1, "PILOT", Colour::Green}, {2, "ALL", Colour::SkyBlue}},
                       255),
                  Text(65, 2133,
                       {{0, "LO SENS", Colour::Gold}, {1, "HI SENS", Colour::Green}, {2, "TEST", Colour::SkyBlue}},
                       255),
                  Lamp(51, 2040, "COM1"), Lamp(52, 2041, "COM2"), Lamp(53, 2042, "COM3"), Lamp(54, 2043, "NAV1"),
                  Lamp(55, 2044, "NAV2"), Lamp(49, 2130, "MKR"), Lamp(56, 2137, "MKR"), Lamp(57, 2046, "DME"),
                  Lamp(58, 2047, "ADF"), Lamp(59, 2048, "AUX"), Lamp(60, 2049, "MONI")},
                 {{2132, -1, false, 61, Colour::Crimson, Colour::Gold, 62, Colour::SkyBlue, Colour::Green}}};
    t.push_back(std::move(r));
  }
  // KN 62A: the press text, then the knobs over it.
  {
    // Lamps share a byte through their lit values: byte 51 at 1 lights FREQ and leaves RMT and
    // GS/T dark. Each row has its own cache entry, so a change from 0 to 1 reports all three
    // controls.
    RadioTable r{"KN 62A",
                 "KN62Page",
                 227,
                 2036,
                 "KN 62 TSO",
                 kKn62Block,
                 MODE(SetKn62aRadioMode),
                 VALUE(SetKn62aRadioBacklight, uint8_t),
                 VALUE(SetKn62aRadioLcdStatus, uint8_t),
                 {nullptr, nullptr},
                 2106,
                 2109,
                 IDC_LCD_STATE,
                 0,
                 {Lamp(51, 2131, "RMT", 0), Lamp(51, 2121, "FREQ", 1), Lamp(51, 2122, "GS/T", 2),
                  Lamp(49, 2097, "OFF", 0), Lamp(49, 2108, "ON", 1), Press(50, 2079, "Press"), Knob(52, 2079, true),
                  Knob(53, 2079, false)},
                 {{2079, 50, false, 53, Colour::Crimson, Colour::Gold, 52, Colour::Green, Colour::SkyBlue}}};
    t.push_back(std::move(r));
  }
  // KR 87: the knobs, then the press text over them.
  {
    RadioTable r{"KR 87",
                 "KR87Page",
                 224,
                 1560,
                 "KR 87 TSO",
                 kKr87Block,
                 MODE(SetKr87RadioMode),
                 VALUE(SetKr87RadioBacklight, uint8_t),
                 VALUE(SetKr87RadioLcdStatus, uint8_t),
                 {nullptr, nullptr},
                 2106,
                 2104,
                 2144,
                 0,
                 {Knob(57, 2135, true), Knob(56, 2135, false),
                  Text(49, 2063, {{0, "OFF", Colour::Default}, {1, "ON", Colour::Green}}, 0, "OFF"),
                  Lamp(50, 2140, "ADF", 1), Lamp(51, 2132, "BFO", 1), Lamp(52, 2133, "FRQ", 1),
                  Lamp(53, 2134, "FLT/ET", 1), Lamp(54, 2136, "SET/RST", 1), Press(55, 2135, "Press")},
                 {{2135, 55, false, 56, Colour::Crimson, Colour::Gold, 57, Colour::Green, Colour::SkyBlue}}};
    // Byte 49: 1 "ON", every other value "OFF".
    r.rows[2].states = {{1, "ON", Colour::Green}};
    // With no entry for 0, a return from 1 to 0 finds no state and takes this text in the default
    // colour, as 2 or 7 would. Index 2 is the row for byte 49 only while exactly two rows stand
    // before it.
    r.rows[2].otherText = "OFF";
    t.push_back(std::move(r));
  }
  // KT 76C: lamps, then the mode selector; no knobs.
  {
    // The selector's cache starts at -1, which no byte can equal, so its first reading is always
    // treated as a change.
    RadioTable r{"KT 76C",
                 "KT76CPage",
                 225,
                 2034,
                 "KT 76C TSO",
                 kKt76cBlock,
                 MODE(SetKt76cRadioMode),
                 VALUE(SetKt76cRadioBacklight, uint8_t),
                 VALUE(SetKt76cRadioLcdStatus, uint8_t),
                 {nullptr, nullptr},
                 2110,
                 2104,
                 IDC_LCD_STATE,
                 0,
                 {Lamp(49, 2128, "IDT"), Lamp(58, 2129, "CLR"), Lamp(59, 2130, "VFR"), Lamp(50, 2121, "0"),
                  Lamp(51, 2141, "1"), Lamp(52, 2122, "2"), Lamp(53, 2123, "3"), Lamp(54, 2124, "4"),
                  Lamp(55, 2125, "5"), Lamp(56, 2126, "6"), Lamp(57, 2127, "7"),
                  Text(60, 2086,
                       {{0, "OFF", Colour::Slate},
                        {1, "SBY", Colour::Gold},
                        {2, "TST", Colour::Green},
                        {3, "ON", Colour::SkyBlue},
                        {4, "ALT", Colour::Crimson}},
                       -1)},
                 {}};
    t.push_back(std::move(r));
  }
  // KX 155A and the second one: the press texts, then the knobs over them.
  for (int second = 0; second < 2; ++second) {
    // Both radios use the same offsets and controls, so a change to the rows reaches both.
    RadioTable r{second == 0 ? "KX 155A" : "KX 155A 2",
                 second == 0 ? "KX155A1Page" : "KX155A2Page",
                 second == 0 ? 221 : 223,
                 second == 0 ? 2032 : 2033,
                 second == 0 ? "KX 155A TSO" : "KX 155A TSO 2",
                 second == 0 ? kKx155aBlock : kKx155a2Block,
                 second == 0 ? MODE(SetKx155aRadioMode) : MODE(SetKx155aRadio2Mode),
                 second == 0 ? VALUE(SetKx155aRadioBacklight, uint8_t) : VALUE(SetKx155aRadio2Backlight, uint8_t),
                 second == 0 ? VALUE(SetKx155aRadioLcdStatus, uint8_t) : VALUE(SetKx155aRadio2LcdStatus, uint8_t),
                 {nullptr, nullptr},
                 2106,
                 2104,
                 IDC_LCD_STATE,
                 0,
                 {Binary(52, 2143, "OFF", Colour::Default, "ON", Colour::Green, second == 0 ? "--------" : "IDENT"),
                  Lamp(54, 2074, "MODE"), Lamp(51, 2075, "CHAN"), Lamp(53, 2116, second == 0 ? "STBY" : "NAV"),
                  Lamp(50, 2123, second == 0 ? "STBY" : "COM"),
                  Binary(49, 2090, "OFF", Colour::Default, "ON", Colour::Green), Press(56, 2142, "PRESS"),
                  Press(55, 2089, "PRESS"), Knob(60, 2089, true), Knob(59, 2089, false), Knob(62, 2142, true),
                  Knob(61, 2142, false)},
                 {{2089, 55, true, 59, Colour::Crimson, Colour::Gold, 60, Colour::Green, Colour::SkyBlue},
                  {2142, 56, true, 61, Colour::Crimson, Colour::Gold, 62, Colour::Green, Colour::SkyBlue}}};
    t.push_back(std::move(r));
  }
  return t;
}

}  // namespace

const std::vector<RadioTable>& RadioTables() {
  // Built on the first call and never changed afterwards, so pointers returned by FindRadio stay
  // valid until the program ends.
  static const std::vector<RadioTable> tables = MakeTables();
  return tables;
}

const RadioTable* FindRadio(int block) {
  for (const RadioTable& t : RadioTables())
    if (t.block == block) return &t;
  return nullptr;
}

const std::vector<LedButton>& Kma26LedButtons() {
  static const std::vector<LedButton> buttons{
      {1368, "COM1", 0x0001}, {1369, "COM2", 0x0002}, {1370, "COM3", 0x0004}, {1371, "NAV1", 0x0008},
      {1372, "NAV2", 0x0010}, {1373, "MKR", 0x0020},  {1374, "DME", 0x0040},  {1375, "ADF", 0x0080},
      {1376, "AUX", 0x0100},  {1377, "MONI", 0x0200}, {1378, "O", 0x0400},    {1379, "M", 0x0800},
      {1380, "I", 0x1000},
  };
  return buttons;
}

// ---- radio panel state ----------------------------------------------------------

RadioPanel::RadioPanel(const RadioTable& table) : table_(table) {
  // cache_ and marker_ get one entry per row and are later read by row index, so they must stay in
  // step with the rows. Labels are made per control instead: a press and two knobs on one control
  // share a single label.
  for (const RadioRow& row : table.rows) {
    cache_.push_back(row.kind == RadioRowKind::Text ? row.cacheStart : 0);
    marker_.push_back(0);
    if (Find(row.control) == nullptr) labels_.push_back(Label{row.control, row.caption, Colour::Default});
  }
}

// The constructor makes a label for every row's control, which is why Refresh uses the result
// without a null test.
RadioPanel::Label* RadioPanel::Find(int control) {
  for (Label& l : labels_)
    if (l.control == control) return &l;
  return nullptr;
}

const RadioPanel::Label* RadioPanel::Find(int control) const {
  for (const Label& l : labels_)
    if (l.control == control) return &l;
  return nullptr;
}

std::vector<int> RadioPanel::Refresh(const BlockView& block) {
  std::vector<int> changed;
  auto mark = [&changed](int control) {
    if (std::find(changed.begin(), changed.end(), control) == changed.end()) changed.push_back(control);
  };
  for (size_t i = 0; i < table_.rows.size(); ++i) {
    const RadioRow& row = table_.rows[i];
    const int value = block.U8(row.offset);
    Label* label = Find(row.control);
    switch (row.kind) {
      case RadioRowKind::Lamp:
        if (value == cache_[i]) break;
        cache_[i] = value;
        mark(row.control);
        break;
      case RadioRowKind::Text: {
        if (value == cache_[i]) break;
        // The raw byte is cached before the lookup, so a value with no state is looked up once and
        // then ignored until the byte changes again.
        cache_[i] = value;
        const int key = row.nonZero && value != 0 ? 1 : value;
        const LabelState* state = nullptr;
        for (const LabelState& s : row.states)
          if (s.value == key) state = &s;
        // Declared at this level because state may point at it until the end of the case.
        const LabelState other{value, row.otherText, Colour::Default};
        if (state == nullptr && row.otherText != nullptr) state = &other;
        if (state == nullptr) break;  // outside the table: text and colour stay
        if (state->text != nullptr) label->text = state->text;
        label->colour = state->colour;
        mark(row.control);
        break;
      }
      case RadioRowKind::Knob: {
        const int d = KnobDirection(static_cast<uint8_t>(cache_[i]), static_cast<uint8_t>(value));
        // Written on every pass, moved or not, so a turn colours the label only until the next
        // pass without movement.
        marker_[i] = d;
        if (d == 0) break;
        cache_[i] = value;
        if (d > 0) {
          label->text = row.inner ? "InterClockwise" : "OutClockwise";
        } else {
          label->text = row.inner ? "InterAntiClockwise" : "OutAntiClockwise";
        }
        mark(row.control);
        break;
      }
    }
  }
  return changed;
}

int RadioPanel::Marker(int offset) const {
  for (size_t i = 0; i < table_.rows.size(); ++i)
    if (table_.rows[i].kind == RadioRowKind::Knob && table_.rows[i].offset == offset) return marker_[i];
  return 0;
}

// Sources are tried in order: a lamp row for the control, then a knob colour entry, and only then
// the colour stored in the label. A colour stored by a text row therefore has no effect on a
// control that also has knob colours.
Colour RadioPanel::LabelColour(const Label& label) const {
  for (size_t i = 0; i < table_.rows.size(); ++i) {
    const RadioRow& row = table_.rows[i];
    if (row.control != label.control) continue;
    if (row.kind == RadioRowKind::Lamp) {
      const bool lit = row.lit < 0 ? cache_[i] != 0 : cache_[i] == row.lit;
      return lit ? Colour::Green : Colour::Default;
    }
  }
  for (const KnobColours& k : table_.knobColours) {
    if (k.control != label.control) continue;
    // Later tests override earlier ones: a press gives slate, a turn of the first knob replaces
    // it, and a turn of the second replaces both. On control 2089, a press at byte 55 while byte
    // 60 moves shows the colour of the turn.
    Colour c = Colour::Default;
    if (k.pressOffset >= 0) {
      for (size_t i = 0; i < table_.rows.size(); ++i) {
        const RadioRow& row = table_.rows[i];
        if (row.kind != RadioRowKind::Text || row.offset != k.pressOffset) continue;
        const bool pressed = k.pressNonZero ? cache_[i] != 0 : cache_[i] == 1;
        if (pressed) c = Colour::Slate;
      }
    }
    const int first = Marker(k.first);
    if (first > 0) c = k.firstCw;
    if (first < 0) c = k.firstAcw;
    const int second = Marker(k.second);
    if (second > 0) c = k.secondCw;
    if (second < 0) c = k.secondAcw;
    return c;
  }
  return label.colour;
}

RadioPanel::View RadioPanel::ViewOf(int control) const {
  const Label* l = Find(control);
  if (l == nullptr) return {};
  return {l->text, LabelColour(*l)};
}

// ---- warning panel ----------------------------------------------------------------

const std::vector<WarnLampButton>& WarnLampButtons() {
  // Captions repeat, with two each of L and R, so tell buttons apart by control or bits.
  static const std::vector<WarnLampButton> buttons{
      {1368, "L", {0x0001}},         {2174, "LOWFUEL", {0x0002}},   {2175, "R", {0x0004}},
      {1560, "PITC HTRIM", {0x0008, 0x0010}},                       {2176, "OIL PRESS", {0x0020}},
      {2177, "L", {0x0040}},         {2178, "VAC", {0x0080}},       {2179, "R", {0x0100}},
      {2180, "VOLTS", {0x0200}},     {1370, "NAV", {0x0400}},       {1374, "ARM", {0x0800}},
      {2182, "GPS", {0x1000}},       {2186, "ACTV", {0x2000}},
  };
  return buttons;
}

// Each flip is recorded separately, so a two-bit button yields two words to send in order. PITC
// HTRIM on a word of 0 gives 0x0008, then 0x0018; pressed again it gives 0x0010, then 0. The
// caller's word carries the state between presses.
std::vector<uint16_t> ToggleLamps(uint16_t& word, const WarnLampButton& button) {
  std::vector<uint16_t> sent;
  for (uint16_t bit : button.bits) {
    word ^= bit;
    sent.push_back(word);
  }
  return sent;
}

const std::vector<WarnSwitchLabel>& WarnSwitchLabels() {
  // The last three labels share byte 51 and differ in the value they stand for, so one reading
  // matches at most one of them.
  static const std::vector<WarnSwitchLabel> labels{
      {2116, "NAV/GPS", 49, 1}, {2126, "ARM/AC", 50, 1}, {2107, "TST", 51, 0},
      {2118, "BRT", 51, 1},     {2119, "BIM", 51, 2},
  };
  return labels;
}

}  // namespace panels
