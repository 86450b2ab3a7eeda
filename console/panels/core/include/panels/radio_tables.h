// The radio stack's test pages and the warning panel page without a window:
// one table per radio (its lamps, text labels and knobs in the order the
// refresh walks them, its knob colour rules and exports), the radio panel
// state a refresh drives, the LCD state machine, the knob direction and the
// warning panel's lamp word.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "instruments/gauge_rows.h"
#include "panels/page_core.h"

namespace panels {

// The LCD state label of the six LCD radios has no id of its own in the
// dialog; the pages name it by this one (the KR 87 page uses 2144).
inline constexpr int IDC_LCD_STATE = 2145;

// Common controls of a radio page.
inline constexpr int kRadioSlider = 2087;
inline constexpr int kRadioLcdOnOff = 2138;
inline constexpr int kRadioSelfCheck = 2139;

// ---- knobs -----------------------------------------------------------------------

// The direction of a knob's counter step: the signed 8-bit difference
// now - last; +1 clockwise, -1 anticlockwise, 0 none (250 -> 3 is +9).
int KnobDirection(uint8_t last, uint8_t now);

// ---- LCD ----------------------------------------------------------------------------

enum class LcdButton : uint8_t { OnOff, SelfCheck };

// The LCD of a radio: 0 off, 1 on, 2 self-check. A press asks for a command
// (or for nothing); the command's result moves the state.
class LcdMachine {
 public:
  // The LCD status to send for a press, or nullopt (ON/OFF in self-check).
  std::optional<uint8_t> Command(LcdButton button) const;
  // The result of that command (0 sent): the state and the label's text.
  void Finish(LcdButton button, int result);
  int State() const { return state_; }
  const std::string& Text() const { return text_; }
  // Green while on, gold while self-checking.
  Colour LabelColour() const;

 private:
  int state_ = 0;
  std::string text_ = "--------";
};

// ---- radio tables -----------------------------------------------------------------

enum class RadioRowKind : uint8_t {
  Lamp,  // a caption that stays; green while lit
  Text,  // a text (and colour) chosen by the value
  Knob,  // a knob counter: writes its direction into the label
};

struct RadioRow {
  RadioRowKind kind = RadioRowKind::Lamp;
  int offset = 0;   // block byte
  int control = 0;  // label
  const char* caption = "--------";  // the label's text at creation
  // Lamp: the value that lights it (-1: any non-zero value).
  int lit = -1;
  // Text: the states by value; with `nonZero`, the state of value 1 stands
  // for every non-zero value. A value outside the states keeps text and
  // colour.
  std::vector<LabelState> states = {};
  bool nonZero = false;
  const char* otherText = nullptr;  // the text (default colour) of every other value
  int cacheStart = 0;
  // Knob: the inner knob (else the outer).
  bool inner = false;
};

// How a knob label is coloured: the press rule, then the first knob's rule,
// then the second's; a later rule that applies overrides an earlier one.
struct KnobColours {
  int control = 0;
  int pressOffset = -1;     // -1: none; grey while pressed
  bool pressNonZero = false;  // pressed: non-zero (else exactly 1)
  int first = 0;            // counter offsets of the two knobs
  Colour firstCw = Colour::Default, firstAcw = Colour::Default;
  int second = 0;
  Colour secondCw = Colour::Default, secondAcw = Colour::Default;
};

struct RadioTable {
  const char* name;      // "KMA 26"
  const char* pageName;  // object name of its page
  int dialog;
  int button;  // the container's button
  const char* buttonCaption;
  int block;   // HardwareDataType
  instruments::ModeCommand mode;
  instruments::ValueCommand backlight;
  instruments::ValueCommand lcd;  // name null: no LCD
  instruments::ValueCommand led;  // name null: no LED word (all but the KMA 26)
  int edit;   // backlight number edit
  int set;    // its "SET" button
  int lcdLabel;  // LCD state label (0: none)
  int editLimit;  // typing limit of the edit (0: none)
  std::vector<RadioRow> rows;  // in the refresh's order
  std::vector<KnobColours> knobColours;
};

inline constexpr int kKap140Block = 1028;
inline constexpr int kKma26Block = 1023;
inline constexpr int kKn62Block = 1029;
inline constexpr int kKr87Block = 1026;
inline constexpr int kKt76cBlock = 1027;
inline constexpr int kKx155aBlock = 1024;
inline constexpr int kKx155a2Block = 1025;

// The seven radios in the container's order: KAP 140, KMA 26, KN 62A,
// KR 87, KT 76C, KX 155A, second KX 155A.
const std::vector<RadioTable>& RadioTables();
const RadioTable* FindRadio(int block);

// The KMA 26 page's LED buttons and their bits of the LED word.
struct LedButton {
  int control;
  const char* caption;
  uint16_t bit;
};
const std::vector<LedButton>& Kma26LedButtons();

// ---- radio panel state ----------------------------------------------------------

// What a radio page shows, driven by its refreshes: the cached bytes, the
// knob counters and markers and the labels' texts and colours.
class RadioPanel {
 public:
  explicit RadioPanel(const RadioTable& table);

  struct View {
    std::string text;
    Colour colour = Colour::Default;
  };

  // One refresh pass over the block; returns the labels to redraw (text or
  // colour), each once, in the order they first changed.
  std::vector<int> Refresh(const BlockView& block);
  View ViewOf(int control) const;
  // The knob marker of a counter offset: +1, -1 or 0.
  int Marker(int offset) const;
  const RadioTable& Table() const { return table_; }

 private:
  struct Label {
    int control;
    std::string text;
    Colour colour = Colour::Default;  // Text rows: the colour of their text
  };
  Label* Find(int control);
  const Label* Find(int control) const;
  Colour LabelColour(const Label& label) const;

  const RadioTable& table_;
  std::vector<int> cache_;  // per row: the cached byte, or the knob's last counter
  std::vector<int> marker_;
  std::vector<Label> labels_;
};

// ---- warning panel ----------------------------------------------------------------

inline constexpr int kWarnPanelBlock = 1030;

struct WarnLampButton {
  int control;
  const char* caption;
  std::vector<uint16_t> bits;  // toggled one after the other, each sent
};
const std::vector<WarnLampButton>& WarnLampButtons();

// The words a lamp button sends, toggling `word` as it goes.
std::vector<uint16_t> ToggleLamps(uint16_t& word, const WarnLampButton& button);

struct WarnSwitchLabel {
  int control;
  const char* caption;
  int offset;  // block byte
  int green;   // the value that paints it green
};
// NAV/GPS, ARM/AC, then TST, BRT and BIM of the test/bright/dim switch.
const std::vector<WarnSwitchLabel>& WarnSwitchLabels();

}  // namespace panels
