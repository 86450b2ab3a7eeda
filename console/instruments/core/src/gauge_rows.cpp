/*
 * Holds the gauge and test page tables and the arithmetic that links a slider position to its
 * text, its command value and typed input. The slider position is the common unit: ShownText
 * formats it, CommandValue converts it for the library, and ApplySet turns typed text back into a
 * position by checking, scaling and clamping it. The tables are built on first use and stay
 * unchanged, so the pointers the Find functions return remain valid while the program runs. A
 * row's format, scale, transform and library type depend on one another and have to be changed
 * together.
 */
#include "instruments/gauge_rows.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace instruments {

// The stringised name and the call come from the same argument, so they cannot drift apart. The
// lambda captures nothing, which is what lets it convert to the plain function pointer in
// ModeCommand.
#define MODE(fn) ModeCommand{"HLMK_" #fn, [](ControlClient* h, uint8_t m) { return HLMK_##fn(h, m); }}
// T is the parameter type of the library function. The 64-bit value is narrowed to it only here,
// so a negative value bound for a uint32_t keeps its two's complement bits: -3000 arrives as
// 4294964296.
#define VALUE(fn, T) ValueCommand{"HLMK_" #fn, [](ControlClient* h, int64_t v) { return HLMK_##fn(h, static_cast<T>(v)); }}

// A const at namespace scope would be private to this source file; the extern declarations in the
// header are what make these five visible to other code.
const ValueCommand kClockLocalTime = VALUE(SetDigitalClockLocalTime, uint32_t);
const ValueCommand kClockZuluTime = VALUE(SetDigitalClockZuluTime, uint32_t);
const ValueCommand kTachoTime = VALUE(SetTachmeterGaugeTime, uint32_t);
const ValueCommand kVor1Status = VALUE(SetVor1IndicatorGaugeStatus, uint8_t);
const ValueCommand kVor2Status = VALUE(SetVor2IndicatorGaugeStatus, uint8_t);

const std::vector<Gauge>& Gauges() {
  static const std::vector<Gauge> gauges{
      {2144, "Warn LCD", "WarnLcdPage", 1030, MODE(SetWarnPanelMode)},
      {1424, "AirSpeed", "AirSpeedPage", 1007, MODE(SetAirspeedGaugeMode)},
      {1421, "Altimeter", "AltimeterPage", 1008, MODE(SetAltimeterGaugeMode)},
      {1422, "Attitude", "AttitudePage", 1009, MODE(SetAttitudeGaugeMode)},
      {1423, "Compass", "CompassPage", 1010, MODE(SetCompassGaugeMode)},
      {1368, "CVAI", "ClockPage", 1011, MODE(SetDigitalClockMode)},
      {1691, "VOR 1", "Vor1Page", 1018, MODE(SetVor1IndicatorGaugeMode)},
      {1692, "FuelGauge", "FuelPage", 1012, MODE(SetFuelGaugeMode)},
      {1560, "FFEGM", "FuelFlowPage", 1013, MODE(SetFuelFlowGaugeMode)},
      {1693, "TSI", "TurnCoordinatorPage", 1016, MODE(SetTurnCoordinatorGaugeMode)},
      {1694, "Heading", "HeadingPage", 1017, MODE(SetHeadingIndicatorGaugeMode)},
      {1695, "VerticalSpeed", "VerticalSpeedPage", 1021, MODE(SetVerticalSpeedGaugeMode)},
      {1701, "VOR 2", "Vor2Page", 1019, MODE(SetVor2IndicatorGaugeMode)},
      {1698, "EOTPG", "OilPage", 1014, MODE(SetTempPressureGaugeMode)},
      {1699, "POVAm", "SuctionAmmeterPage", 1015, MODE(SetPullAmmeterGaugeMode)},
      {1700, "RPM", "TachometerPage", 1022, MODE(SetTachmeterGaugeMode)},
      {1306, "ADF", "AdfPage", 1020, MODE(SetAdfIndicatorGaugeMode)},
  };
  return gauges;
}

// Blocks are the key for lookups, as the rows are not in block order. An unknown block gives null.
const Gauge* FindGauge(int block) {
  for (const Gauge& g : Gauges())
    if (g.block == block) return &g;
  return nullptr;
}

namespace {

// The literal is split before the F because a hex escape takes in every hex digit that follows,
// and F is one. Joined up, \xB0F would be read as a single escape.
constexpr const char* kDegF = "%d \xC2\xB0""F";
constexpr const char* kDeg = "%d \xC2\xB0";

// The backlight rows differ in their control ids, command and prompt, so the rest is fixed here: 0
// to 255, starting at full. That range fits Low8 exactly, so no position is cut.
GaugeRow Backlight(int slider, int box, int set, ValueCommand command, int prompt = 0) {
  return GaugeRow{"Back Light ", slider, 0, 255, 255, box, 3, Shown::Int, "%d", command, Transform::Low8, set, 1,
                  Check::None, false, prompt};
}

// Rows are filled by position in the field order of GaugeRow, so a field inserted in the middle
// would shift the values after it. Control ids repeat between pages (1481 is a backlight slider on
// several), so an id means something only together with its page.
std::vector<GaugePage> MakePages() {
  std::vector<GaugePage> pages;
  // Positions are hundredths here. Typed 120 is scaled by 100 to position 12000, shown as 120.00
  // and sent as 12000; the maximum of 20000 fits the 16-bit command.
  pages.push_back({1007, "AirSpeed", 1552,
                   {{"Speed ", 1432, 0, 20000, 0, 1431, 6, Shown::Float100, "%.2f",
                     VALUE(SetAirspeedGaugePointer, uint16_t), Transform::Low16, 1433, 100, Check::None, true, 1435},
                    Backlight(1481, 1457, 1552, VALUE(SetAirspeedGaugeBacklight, uint8_t), 1437)},
                   {}});
  // The altimeter reaches 100000, which does not fit 16 bits, so it uses Same32 and a 32-bit
  // command where Low16 would wrap the upper part of the range.
  pages.push_back({1008, "Altimeter", 1470,
                   {Backlight(1481, 1457, 1470, VALUE(SetAltimeterGaugeBacklight, uint8_t), 1475),
                    {"Altimeter ", 1473, 0, 100000, 0, 1456, 6, Shown::Int, "%d",
                     VALUE(SetAltimeterGaugePointers, uint32_t), Transform::Same32, 1368, 1, Check::None, true, 1472}},
                   {{1612, 132, Shown::Float100, "%.2f"}}});
  // Pitch is sent with its sign reversed and roll with its sign kept, so position 3000 goes out as
  // -3000 for pitch but as 3000 for roll.
  pages.push_back({1009, "Attitude", 1552,
                   {{"Pitch ", 1479, -3000, 3000, 0, 1464, 6, Shown::Float100, "%.2f",
                     VALUE(SetAttitudeGaugePitchAngle, uint32_t), Transform::Negate32, 1478, 100, Check::None, true, 1480},
                    {"Roll ", 1477, -18000, 18000, 0, 1462, 7, Shown::Float100, "%.2f",
                     VALUE(SetAttitudeGaugeRollAngle, uint32_t), Transform::Same32, 1368, 100, Check::None, true, 1476},
                    Backlight(1481, 1457, 1552, VALUE(SetAttitudeGaugeBacklight, uint8_t), 1437)},
                   {}});
  pages.push_back({1010, "Compass", 1552,
                   {{"Compass ", 1485, 0, 35999, 0, 1467, 6, Shown::Float100, "%.2f",
                     VALUE(SetCompassGaugePointer, uint16_t), Transform::Low16, 1368, 100, Check::None, true, 1466},
                    Backlight(1481, 1457, 1552, VALUE(SetCompassGaugeBacklight, uint8_t), 1437)},
                   {}});
  {
    // The slider runs in whole degrees Fahrenheit, while the command takes hundredths of a degree
    // Celsius; the second box shows the Celsius value beside it.
    GaugeRow temperature{"O.A.T", 1809, 0, 999, 0, 1807, 3, Shown::Fahrenheit, kDegF,
                         VALUE(SetDigitalClockTemperature, uint32_t), Transform::ClockTemperature, 1811, 1};
    temperature.secondBox = 1812;
    GaugeRow volts{"VOLTS", 1861, 0, 999, 0, 1862, 4, Shown::Float10, "%0.1f ",
                   VALUE(SetDigitalClockVoltage, uint32_t), Transform::TimesTen, 1863, 1, Check::DigitsPoint};
    // Positions are tenths of a volt. With its point removed, typed 13.8 becomes position 138,
    // which is shown as 13.8 and sent as 1380 by TimesTen.
    volts.dropPoints = true;
    GaugeRow backlight = Backlight(1873, 1874, 1875, VALUE(SetDigitalClockBacklight, uint8_t));
    backlight.startCached = 255;
    pages.push_back({1011, "CVAI", 1875, {temperature, volts, backlight}, {}, Extra::ClockTime});
  }
  // Low16 carries a negative deflection as its 16-bit two's complement pattern, so position -127
  // is sent as 65409.
  pages.push_back({1018, "VOR 1", 1838,
                   {{"CDI", 1711, -127, 127, 0, 1705, 4, Shown::Int, "%d",
                     VALUE(SetVor1IndicatorGaugeNavPointer, uint16_t), Transform::Low16, 1708, 1, Check::DigitsMinus},
                    {"Slope", 1724, -119, 119, 0, 1706, 4, Shown::Int, "%d",
                     VALUE(SetVor1IndicatorGaugeGsPointer, uint16_t), Transform::Low16, 1726, 1, Check::DigitsMinus},
                    Backlight(1836, 1837, 1838, VALUE(SetVor1IndicatorGaugeBacklight, uint8_t))},
                   {{1434, 50, Shown::Int, "%d\xC2\xB0"}},
                   Extra::Vor1Status});
  pages.push_back({1012, "FuelGauge", 1805,
                   {{"LEFT", 1795, 0, 2600, 0, 1796, 4, Shown::Float100, "%.2f",
                     VALUE(SetFuelGaugeLeftFuelPointer, uint16_t), Transform::Low16, 1797, 1},
                    {"RIGHT", 1441, 0, 2600, 0, 1434, 4, Shown::Float100, "%.2f",
                     VALUE(SetFuelGaugeRightFuelPointer, uint16_t), Transform::Low16, 1443, 1},
                    Backlight(1803, 1804, 1805, VALUE(SetFuelGaugeBacklight, uint8_t))},
                   {}});
  pages.push_back({1013, "FFEGM", 1845,
                   {{"EGT", 1849, 1175, 1550, 0, 1850, 4, Shown::Int, "%d",
                     VALUE(SetFuelFlowGaugeGasTemperaturePointer, uint16_t), Transform::Low16, 1851, 1},
                    {"FUEL", 1855, 0, 1900, 0, 1856, 4, Shown::Int, "%d",
                     VALUE(SetFuelFlowGaugeFuelFlowPointer, uint16_t), Transform::Low16, 1857, 1},
                    Backlight(1843, 1844, 1845, VALUE(SetFuelFlowGaugeBacklight, uint8_t))},
                   {}});
  // The two pointer commands take int16_t, so the cast in VALUE restores the sign that Low16 hid:
  // -6000 becomes 59536 in CommandValue and reaches the library as -6000.
  pages.push_back({1016, "TSI", 1716,
                   {{"TURN", 1714, -6000, 6000, 0, 1706, 3, Shown::Int, kDeg,
                     VALUE(SetTurnCoordinatorGaugeTurnSpeedPointer, int16_t), Transform::Low16, 1710, 1,
                     Check::DigitsMinus},
                    {"SLIP", 1810, -1000, 1000, 0, 1811, 4, Shown::Int, "%d",
                     VALUE(SetTurnCoordinatorGaugeTurnCoordinatorPointer, int16_t), Transform::Low16, 1812, 1,
                     Check::DigitsMinus},
                    Backlight(1717, 1715, 1716, VALUE(SetTurnCoordinatorGaugeBacklight, uint8_t))},
                   {}});
  pages.push_back({1017, "Heading", 1791,
                   {{"Head", 1783, 0, 3600, 0, 1784, 3, Shown::Int, kDeg,
                     VALUE(SetHeadingIndicatorGaugeHeadingGyroPointer, uint16_t), Transform::Low16, 1785, 1},
                    Backlight(1789, 1790, 1791, VALUE(SetHeadingIndicatorGaugeBacklight, uint8_t)),
                    {"Bug", 1953, 0, 3600, 0, 1955, 3, Shown::Int, "%d",
                     VALUE(SetHeadingIndicatorGaugeAutoPilotHeadingBugPointer, uint16_t), Transform::Low16, 1794, 1}},
                   {}});
  pages.push_back({1021, "VerticalSpeed", 1753,
                   {{"Vertical Speed", 1746, -2000, 2000, 0, 1747, 4, Shown::Int, "%d",
                     VALUE(SetVerticalSpeedGaugePointer, uint16_t), Transform::Low16, 1748, 1, Check::DigitsMinus},
                    Backlight(1754, 1752, 1753, VALUE(SetVerticalSpeedGaugeBacklight, uint8_t))},
                   {}});
  pages.push_back({1019, "VOR 2", 0,
                   {{"CDI", 1711, -127, 127, 0, 1705, 4, Shown::Int, "%d",
                     VALUE(SetVor2IndicatorGaugeNavPointer, uint16_t), Transform::Low16, 1715, 1, Check::DigitsMinus},
                    Backlight(1709, 1710, 1707, VALUE(SetVor2IndicatorGaugeBacklight, uint8_t))},
                   {{1434, 50, Shown::Int, "%d\xC2\xB0"}},
                   Extra::Vor2Status});
  // Positions are hundredths but the boxes show whole units, so scale 100 and IntDiv100 belong
  // together: typed 180 gives position 18000 and shows 180 again. Slider positions 18000 to 18099
  // all show the same text.
  pages.push_back({1014, "EOTPG", 1779,
                   {{"Temperature", 1769, 7500, 24500, 0, 1770, 3, Shown::IntDiv100, kDegF,
                     VALUE(SetTempPressureGaugeTemperaturePointer, uint16_t), Transform::Low16, 1771, 100},
                    {"Press", 1441, 0, 11500, 0, 1434, 3, Shown::IntDiv100, "%d PS",
                     VALUE(SetTempPressureGaugePressurePointer, uint16_t), Transform::Low16, 1443, 100},
                    Backlight(1777, 1778, 1779, VALUE(SetTempPressureGaugeBacklight, uint8_t))},
                   {}});
  pages.push_back({1015, "POVAm", 1773,
                   {{"VAC", 1818, 300, 700, 300, 1816, 1, Shown::Int, "%d",
                     VALUE(SetPullAmmeterGaugeSuctionPointer, uint16_t), Transform::Low16, 1820, 1},
                    {"AMP", 1825, -6000, 6000, 0, 1826, 3, Shown::Int, "%d",
                     VALUE(SetPullAmmeterGaugeAmmeterPointer, uint16_t), Transform::Low16, 1772, 1, Check::DigitsMinus},
                    Backlight(1830, 1831, 1773, VALUE(SetPullAmmeterGaugeBacklight, uint8_t))},
                   {}});
  pages.push_back({1022, "RPM", 1723,
                   {{"RPM", 1721, 0, 3500, 0, 1722, 4, Shown::Int, "%d", VALUE(SetTachmeterGaugePointer, uint16_t),
                     Transform::Low16, 1723, 1},
                    Backlight(1727, 1728, 1729, VALUE(SetTachmeterGaugeBacklight, uint8_t))},
                   {},
                   Extra::TachoHour});
  pages.push_back({1020, "ADF", 1759,
                   {{"ADF", 1711, 0, 3600, 0, 1758, 4, Shown::Int, kDeg, VALUE(SetAdfIndicatorGaugePointer, uint16_t),
                     Transform::Low16, 1759, 1},
                    Backlight(1763, 1764, 1765, VALUE(SetAdfIndicatorGaugeBacklight, uint8_t))},
                   {}});
  return pages;
}

// The format has to match shown: a %d style for the integer kinds and Fahrenheit, a %f style for
// Float100 and Float10. A mismatch would make snprintf read an argument of the wrong type. Text
// beyond 63 characters would be cut.
std::string Format(const char* format, Shown shown, int p) {
  char text[64];
  switch (shown) {
    case Shown::IntDiv100:
      snprintf(text, sizeof text, format, p / 100);
      break;
    case Shown::Float100:
      // The division is done in single precision and widened afterwards, since a variadic call
      // takes a double; doing it in double could round the last digit differently.
      snprintf(text, sizeof text, format, static_cast<double>(static_cast<float>(p) / 100.0f));
      break;
    case Shown::Float10:
      snprintf(text, sizeof text, format, static_cast<double>(static_cast<float>(p) / 10.0f));
      break;
    case Shown::Int:
    case Shown::Fahrenheit:
    default:
      snprintf(text, sizeof text, format, p);
      break;
  }
  return text;
}

}  // namespace

const std::vector<GaugePage>& GaugePages() {
  static const std::vector<GaugePage> pages = MakePages();
  return pages;
}

// Block 1030, the warning panel, is in Gauges() but has no page here, so a caller going from a
// gauge to its page must expect null.
const GaugePage* FindGaugePage(int block) {
  for (const GaugePage& p : GaugePages())
    if (p.block == block) return &p;
  return nullptr;
}

std::string ShownText(const GaugeRow& row, int p) { return Format(row.format, row.shown, p); }

// Position 100 gives (100 - 32) / 1.8, shown as 37.78. The literal is split before the C for the
// same reason as in kDegF.
std::string CelsiusText(int p) {
  char text[64];
  snprintf(text, sizeof text, "%0.2f \xC2\xB0""C", static_cast<double>((static_cast<float>(p) - 32.0f) / 1.8f));
  return text;
}

std::string ReadBackText(const ReadBackRow& row, int value) { return Format(row.format, row.shown, value); }

// The result is 64 bits wide so that one signature serves signed and unsigned commands; the row's
// VALUE lambda then narrows it to the library's type.
int64_t CommandValue(const GaugeRow& row, int p) {
  switch (row.transform) {
    case Transform::Low8:
      return static_cast<uint8_t>(p);
    case Transform::Low16:
      return static_cast<uint16_t>(p);
    case Transform::Same32:
      return p;
    case Transform::Negate32:
      // Widened before negating, so even the smallest int has a representable opposite.
      return -static_cast<int64_t>(p);
    case Transform::ClockTemperature:
      // Position 100 gives (10000 - 3200) / 1.8 = 3777.8, cut to 3777. Truncation goes toward
      // zero, so below 32 degrees the result moves up: position 0 gives -1777.
      return static_cast<int32_t>(std::trunc((static_cast<float>(p) * 100.0f - 3200.0f) / 1.8f));
    case Transform::TimesTen:
      return static_cast<int64_t>(p) * 10;
  }
  return p;
}

// Looks at which characters occur, not at where they stand: 1-2 passes DigitsMinus, and
// DecimalPrefix then reads it as 1. Empty text passes, as does anything under Check::None.
bool PassesCheck(Check check, const std::string& text) {
  for (char c : text) {
    const bool digit = c >= '0' && c <= '9';
    if (check == Check::DigitsMinus && !digit && c != '-') return false;
    if (check == Check::DigitsPoint && !digit && c != '.') return false;
  }
  return true;
}

// The messages say that only digits and a minus sign, or only digits and a decimal point, may be
// entered. None yields an empty string and not null, because ApplySet assigns the result to a
// std::string.
const char* CheckMessage(Check check) {
  switch (check) {
    case Check::DigitsMinus:
      return "只能输入数字和负号";
    case Check::DigitsPoint:
      return "只能输入数字和小数点";
    case Check::None:
      break;
  }
  return "";
}

long long DecimalPrefix(const std::string& text) {
  // The cast to unsigned char matters because isspace is undefined for negative values, which
  // bytes of UTF-8 text can be where char is signed.
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  // One sign at most is consumed; after a second one the digit loop stops at once and the result
  // is 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long n = 0;
  // Stops at the first non-digit, so 12.5 reads as 12.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    // Capping inside the loop keeps n * 10 from overflowing however many digits follow, and leaves
    // room for the multiplication by the row's scale in ApplySet.
    if (n > 1000000000LL) n = 1000000000LL;  // far beyond every range; clamped below
  }
  return negative ? -n : n;
}

// Takes a long long so that the scaled number is compared before it is narrowed; casting first
// could wrap a huge entry into the valid range.
int Clamp(const GaugeRow& row, long long position) {
  if (position < row.min) return row.min;
  if (position > row.max) return row.max;
  return static_cast<int>(position);
}

// A refusal leaves position at 0, which may lie outside the row's range, so accepted has to be
// tested before position is used. Empty text counts as 0 and is clamped like any number: the VAC
// row turns it into 300.
SetOutcome ApplySet(const GaugeRow& row, const std::string& text) {
  SetOutcome out;
  if (!PassesCheck(row.check, text)) {
    out.message = CheckMessage(row.check);
    return out;
  }
  std::string digits = text;
  if (row.dropPoints) std::erase(digits, '.');
  out.accepted = true;
  // Scaling comes before clamping because min and max are in slider units: for the airspeed, typed
  // 250 becomes 25000 and is held at 20000.
  out.position = Clamp(row, DecimalPrefix(digits) * row.scale);
  return out;
}

// The most significant digit comes first: 0, 1, 2, 3, 4 gives 1234. Entries are not checked, so
// one above 9 carries into the next place.
int HourCounter(const int digits[5]) {
  return digits[0] * 10000 + digits[1] * 1000 + digits[2] * 100 + digits[3] * 10 + digits[4];
}

// Both indicators use the same radio ids with different values: 1048 stands for 1 on VOR 1 and for
// 3 on VOR 2. A vor other than 1 gets the VOR 2 table.
const std::vector<VorRadio>& VorRadios(int vor) {
  static const std::vector<VorRadio> vor1{{1047, "NO_NAV_NO_GS", 0}, {1048, "NAV_NO_GS", 1}, {1049, "NAV_F_NO_GS", 2},
                                          {2171, "NAV_B_NO_GS", 3},  {1050, "NO_NAV_GS", 4}, {1051, "NAV_GS", 5},
                                          {1052, "NAV_F_GS", 6},     {1053, "NAV_B_GS", 7}};
  static const std::vector<VorRadio> vor2{{1047, "NO_NAV", 2}, {1048, "NAV", 3}, {1049, "NAV_F", 1}, {2171, "NAV_B", 0}};
  return vor == 1 ? vor1 : vor2;
}

// Table values start at 0, so -1 cannot be mistaken for one. It is also the answer for 1050 to
// 1053 on VOR 2, which has no such rows.
int VorStatusValue(int vor, int radio) {
  for (const VorRadio& r : VorRadios(vor))
    if (r.id == radio) return r.value;
  return -1;
}

}  // namespace instruments
