// The gauges as tables: the gauge test container's seventeen buttons (the
// calibration container reuses the table) and the rows of the sixteen gauge
// test pages. Everything a page does with a row - the text it shows for a
// slider position, the value its command receives, what a typed text makes
// of the position - is computed here, without a window.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "helmark/helmark.h"

namespace instruments {

using ModeFn = int (*)(ControlClient*, uint8_t);
using ValueFn = int (*)(ControlClient*, int64_t);

// A library command as the pages send it: its export name and the call.
struct ModeCommand {
  const char* name;
  ModeFn call;
};
struct ValueCommand {
  const char* name;
  ValueFn call;
};

// One gauge of the container.
struct Gauge {
  int button;           // container button id
  const char* caption;  // "AirSpeed", ...
  const char* name;     // object name of the page
  int block;            // HardwareDataType
  ModeCommand mode;
};
// The seventeen rows in the container's refresh order ("Warn LCD" first).
const std::vector<Gauge>& Gauges();
const Gauge* FindGauge(int block);

enum class Shown {
  Int,         // format of p
  IntDiv100,   // format of p / 100 (integer division)
  Float100,    // format of p / 100 (single precision)
  Float10,     // format of p / 10 (single precision)
  Fahrenheit,  // "%d °F" of p; the second box "%0.2f °C" of (p - 32) / 1.8
};
enum class Transform {
  Low8,
  Low16,
  Same32,
  Negate32,
  ClockTemperature,  // trunc((p x 100 - 3200) / 1.8)
  TimesTen,          // p x 10
};
enum class Check { None, DigitsMinus, DigitsPoint };

struct GaugeRow {
  const char* caption;  // group caption
  int slider;
  int min, max, start;
  int box;
  int limit;  // typing limit
  Shown shown;
  const char* format;
  ValueCommand command;
  Transform transform;
  int set;    // the row's Set button, 0 for none
  int scale;  // entry scale
  Check check = Check::None;
  bool boxStartsZero = false;
  int prompt = 0;          // prompt label rewritten by initialisation, 0 none
  int secondBox = 0;       // the Celsius box of the clock's temperature
  int startCached = -1;    // the cached position initialisation sets
  bool dropPoints = false; // every '.' removed before conversion
};

struct ReadBackRow {
  int box;
  int offset;          // u16 in the page's block
  Shown shown;
  const char* format;
};

enum class Extra { None, ClockTime, TachoHour, Vor1Status, Vor2Status };

struct GaugePage {
  int block;
  const char* title;
  int focus;  // focus button, 0 none
  std::vector<GaugeRow> rows;
  std::vector<ReadBackRow> readBacks;
  Extra extra = Extra::None;
};
// The sixteen test pages (every gauge but the warning panel).
const std::vector<GaugePage>& GaugePages();
const GaugePage* FindGaugePage(int block);

// The value box text for position p.
std::string ShownText(const GaugeRow& row, int p);
std::string CelsiusText(int p);
std::string ReadBackText(const ReadBackRow& row, int value);
// The value the row's command receives for position p.
int64_t CommandValue(const GaugeRow& row, int p);

// Text typing checks.
bool PassesCheck(Check check, const std::string& text);
const char* CheckMessage(Check check);
// Decimal prefix as atoi reads it: blanks, sign, digits; no digits gives 0.
long long DecimalPrefix(const std::string& text);

struct SetOutcome {
  bool accepted = false;
  std::string message;  // the refusal text
  int position = 0;     // clamped into the slider's range
};
// What the row's Set does with the box's text.
SetOutcome ApplySet(const GaugeRow& row, const std::string& text);
int Clamp(const GaugeRow& row, long long position);

// The special groups.
inline int ClockMinutes(int hours, int minutes) { return hours * 60 + minutes; }
int HourCounter(const int digits[5]);
// The status value of a VOR radio (ids 1047-1053, 2171) or -1.
int VorStatusValue(int vor, int radio);
struct VorRadio {
  int id;
  const char* caption;
  int value;
};
const std::vector<VorRadio>& VorRadios(int vor);

// Commands of the special groups.
extern const ValueCommand kClockLocalTime;
extern const ValueCommand kClockZuluTime;
extern const ValueCommand kTachoTime;
extern const ValueCommand kVor1Status;
extern const ValueCommand kVor2Status;

}  // namespace instruments
