/*
 * Provides the shared logic behind the panel pages: reading status blocks, keeping labels current,
 * scaling bars, choosing flap bands, parsing typed values and locating breakers. A refresh goes
 * from a BlockSource through BlockView and ReadField to an integer, which LabelSet compares with
 * what it holds and turns into text and colour. It returns the controls that changed, so a page
 * need redraw only those. The remaining functions keep no state: they take calibration values or
 * edit text and return a result, often an empty one when the range is unusable.
 */
#include "panels/page_core.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace panels {

Rgb ColourRgb(Colour colour) {
  switch (colour) {
    case Colour::Green: return {0, 255, 0};
    case Colour::Grey: return {175, 175, 175};
    case Colour::Yellow: return {255, 255, 0};
    case Colour::Cyan: return {0, 255, 255};
    case Colour::Magenta: return {255, 0, 255};
    case Colour::Blue: return {0, 0, 255};
    case Colour::FlapsGreen: return {58, 136, 104};
    case Colour::Red: return {255, 0, 0};
    case Colour::Crimson: return {220, 20, 60};
    case Colour::SkyBlue: return {0, 191, 255};
    case Colour::Gold: return {255, 215, 0};
    case Colour::Slate: return {128, 138, 135};
    case Colour::PaleYellow: return {255, 255, 150};
    // Default has no colour of its own here and comes out as white, as does a value outside the
    // enumeration.
    case Colour::White:
    case Colour::Default: break;
  }
  return {255, 255, 255};
}

const char* ColourName(Colour colour) {
  switch (colour) {
    case Colour::Default: return "default";
    case Colour::Green: return "green";
    case Colour::Grey: return "grey";
    case Colour::Yellow: return "yellow";
    case Colour::Cyan: return "cyan";
    case Colour::Magenta: return "magenta";
    case Colour::White: return "white";
    case Colour::Blue: return "blue";
    case Colour::FlapsGreen: return "flaps green";
    case Colour::Red: return "red";
    case Colour::Crimson: return "crimson";
    case Colour::SkyBlue: return "sky blue";
    case Colour::Gold: return "gold";
    case Colour::Slate: return "slate";
    case Colour::PaleYellow: return "pale yellow";
  }
  return "?";
}

// ---- block view ------------------------------------------------------------------

BlockView::BlockView(const instruments::HostStatusRecord& record, int type) {
  if (const instruments::BlockPlace* place = instruments::FindBlock(type)) {
    data_ = record.bytes.data() + place->offset;
    size_ = place->size;
  }
}

// An offset outside the block reads as 0, so callers need no bounds check but cannot tell a
// missing byte from a zero one.
uint8_t BlockView::U8(int offset) const {
  if (offset < 0 || static_cast<size_t>(offset) >= size_) return 0;
  return data_[offset];
}

uint16_t BlockView::U16(int offset) const {
  // Both bytes must lie inside the block; a word starting on the last byte reads as 0.
  if (offset < 0 || static_cast<size_t>(offset) + 2 > size_) return 0;
  // The low byte comes first: bytes 0x34, 0x12 give 0x1234.
  return static_cast<uint16_t>(data_[offset] | (data_[offset + 1] << 8));
}

bool BlockView::Bit(int offset, int bit) const { return bit >= 0 && bit < 8 && ((U8(offset) >> bit) & 1) != 0; }

// Bit and NonZero are reduced to 0 or 1, so label states for those widths need only these two
// values.
int ReadField(const BlockView& block, const Field& field) {
  switch (field.width) {
    case Width::Bit: return block.Bit(field.offset, field.bit) ? 1 : 0;
    case Width::U8: return block.U8(field.offset);
    case Width::U16: return block.U16(field.offset);
    case Width::NonZero: return block.U8(field.offset) != 0 ? 1 : 0;
  }
  return 0;
}

BlockSource RecordSource(const instruments::HostStatusRecord& record) {
  // The record is captured by reference, so the returned source must not be used after the record
  // is gone.
  return [&record](int type) { return BlockView(record, type); };
}

// ---- labels --------------------------------------------------------------------------

LabelBinding BitLabel(int control, int type, int offset, int bit, const char* set, const char* clear) {
  LabelBinding b;
  b.control = control;
  b.field = Field{type, offset, Width::Bit, bit};
  b.states = {{0, clear, Colour::Grey}, {1, set, Colour::Green}};
  b.startText = clear;
  return b;
}

// The reverse of BitLabel: a clear bit is green and a set bit grey. The caption is the same in
// both states, so only the colour tells them apart.
LabelBinding BreakerBitLabel(int control, int type, int offset, int bit, const char* caption) {
  LabelBinding b;
  b.control = control;
  b.field = Field{type, offset, Width::Bit, bit};
  b.states = {{0, caption, Colour::Green}, {1, caption, Colour::Grey}};
  b.startText = caption;
  return b;
}

// The first state with the value wins. A null result means the value is not in the table, which
// sends ColourOf to the binding's fallback.
const LabelState* StateOf(const LabelBinding& binding, int value) {
  for (const LabelState& s : binding.states)
    if (s.value == value) return &s;
  return nullptr;
}

// A listed state decides the colour first; the linked label's value counts only for an unlisted
// value with the ByLinkedBit rule.
Colour ColourOf(const LabelBinding& binding, int cache, int linkedCache) {
  if (const LabelState* s = StateOf(binding, cache)) return s->colour;
  switch (binding.other) {
    case OtherValue::DefaultBackground: return Colour::Default;
    case OtherValue::Fixed: return binding.otherColour;
    case OtherValue::ByLinkedBit: return linkedCache != 0 ? binding.otherColour : binding.otherClear;
  }
  return Colour::Default;
}

LabelSet::LabelSet(std::vector<LabelBinding> bindings) : bindings_(std::move(bindings)) {
  cache_.resize(bindings_.size());
  views_.resize(bindings_.size());
  for (size_t i = 0; i < bindings_.size(); ++i) {
    // If two bindings share a control, the later one takes the index entry, and lookups by control
    // no longer reach the earlier one.
    index_[bindings_[i].control] = i;
    cache_[i] = bindings_[i].cacheStart;
    views_[i].text = bindings_[i].startText;
  }
  // Colours need a second pass because a label may be linked to one further down the list, whose
  // cache and index entry must exist first.
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const LabelBinding& b = bindings_[i];
    views_[i].colour = ColourOf(b, cache_[i], b.linked != 0 ? Cache(b.linked) : 0);
  }
}

void LabelSet::Repaint(size_t index, std::vector<int>& changed) {
  const LabelBinding& b = bindings_[index];
  views_[index].colour = ColourOf(b, cache_[index], b.linked != 0 ? Cache(b.linked) : 0);
  // A label can be repainted twice in one refresh, by its own change and by its link, but is
  // reported once.
  if (std::find(changed.begin(), changed.end(), b.control) == changed.end()) changed.push_back(b.control);
}

// Takes in a new value for one label. An unchanged value returns early, which keeps the list of
// changes short.
void LabelSet::Apply(size_t index, int value, std::vector<int>& changed) {
  const LabelBinding& b = bindings_[index];
  const LabelState* state = StateOf(b, value);
  if (b.compare == Compare::WidgetText) {
    // In this mode the shown text decides, not the cache: a value with no text, or with the text
    // already on the label, is ignored and does not reach the cache either.
    if (state == nullptr || state->text == nullptr || views_[index].text == state->text) return;
  } else if (value == cache_[index]) {
    return;
  }
  // Must be stored before the repaints below, which read the colour from the cache, both for this
  // label and for those linked to it.
  cache_[index] = value;
  // Without a text for the value, the label keeps its old one; the null check also matters because
  // a string cannot be assigned from a null pointer.
  if (state != nullptr && state->text != nullptr) views_[index].text = state->text;
  Repaint(index, changed);
  // Labels whose colour follows this one repaint with it.
  for (size_t j = 0; j < bindings_.size(); ++j)
    if (bindings_[j].linked == b.control) Repaint(j, changed);
}

// Reads the bindings in list order and returns the changed controls. A linked label may be
// repainted before its own field is read, and is then corrected when its turn comes.
std::vector<int> LabelSet::Refresh(const BlockSource& blocks) {
  std::vector<int> changed;
  for (size_t i = 0; i < bindings_.size(); ++i) {
    const Field& f = bindings_[i].field;
    if (f.type == 0) continue;  // fed through Update
    Apply(i, ReadField(blocks(f.type), f), changed);
  }
  return changed;
}

// Feeds a single label directly, for values that do not come from a block. Labels linked to it may
// appear in the result too; an unknown control gives an empty list.
std::vector<int> LabelSet::Update(int control, int value) {
  std::vector<int> changed;
  auto it = index_.find(control);
  if (it != index_.end()) Apply(it->second, value, changed);
  return changed;
}

const LabelSet::View& LabelSet::ViewOf(int control) const {
  // Static because the function returns a reference, which must stay valid for an unknown control.
  static const View kNone;
  auto it = index_.find(control);
  return it != index_.end() ? views_[it->second] : kNone;
}

int LabelSet::Cache(int control) const {
  auto it = index_.find(control);
  // An unknown control counts as 0, so a link to a missing label behaves like a clear bit.
  return it != index_.end() ? cache_[it->second] : 0;
}

// ---- bars ---------------------------------------------------------------------------

BarTarget Fold(int min, int max, int centreLow, int centreHigh, int value) {
  // If the four limits are out of order, the bar falls back to the plain range and the raw value.
  if (!(min <= centreLow && centreLow <= centreHigh && centreHigh <= max)) return {min, max, value};
  const int band = centreHigh - centreLow;
  BarTarget t{min, max - band, value};
  if (value > centreHigh) {
    // Shifting by the band keeps the movement continuous: 520 maps to 480 and 521 to 481.
    t.value = value - band;
  } else if (value >= centreLow) {
    t.value = centreLow;
  }
  return t;
}

BarTarget TargetOf(const BarBinding& binding, const BlockView& block) {
  const int v = block.U16(binding.value);
  const int lo = block.U16(binding.min);
  const int hi = block.U16(binding.max);
  // A negative centre offset marks a bar without a centre band, so no centre is read or folded.
  if (binding.centreLow < 0) return {lo, hi, v};
  return Fold(lo, hi, block.U16(binding.centreLow), block.U16(binding.centreHigh), v);
}

// ---- flaps ---------------------------------------------------------------------------

const char* FlapsBandText(int band) {
  switch (band) {
    case kFlapsUp: return "UP";
    case kFlaps10: return "10°";
    case kFlaps20: return "20°";
    case kFlapsFull: return "FULL";
  }
  return "";
}

Colour FlapsBandColour(int band) {
  switch (band) {
    case kFlaps10: return Colour::Cyan;
    case kFlaps20: return Colour::Yellow;
    case kFlapsFull: return Colour::Magenta;
    default: return Colour::FlapsGreen;
  }
}

// The point halfway between two positions, with the half rounded toward the first: 0 and 25 give
// 12.
int FlapsThreshold(int from, int to) { return from + (to - from) / 2; }

// Splits the travel at the midpoints between neighbouring positions, which must rise from up to
// full. With 0, 100, 200 and 300 the limits are 50, 150 and 250, so 120 is the 10° band. A value
// exactly on a limit, such as 150, gives no band.
std::optional<int> SelectFlapsBand(int value, int up, int ten, int twenty, int full) {
  const int t1 = FlapsThreshold(up, ten);
  const int t2 = FlapsThreshold(ten, twenty);
  const int t3 = FlapsThreshold(twenty, full);
  if (value < t1) return kFlapsUp;
  if (t1 < value && value < t2) return kFlaps10;
  if (t2 < value && value < t3) return kFlaps20;
  if (value > t3) return kFlapsFull;
  return std::nullopt;
}

// Interpolates from up to full and drops the fraction: up 10, full 31 and factor 0.25 give 15.25,
// hence 15. It also works when full lies below up, as the difference is then negative.
int FlapsPreset(int up, int full, float factor) {
  const float v = static_cast<float>(full - up) * factor + static_cast<float>(up);
  return static_cast<int>(std::trunc(v));
}

// ---- trim ----------------------------------------------------------------------------

std::optional<int> TrimNoseDown(int minimum, int maximum) {
  // An empty or reversed range gives no target, so the caller has no position to send.
  if (minimum >= maximum) return std::nullopt;
  return minimum;
}

std::optional<int> TrimNoseUp(int minimum, int maximum) {
  if (minimum >= maximum) return std::nullopt;
  return maximum;
}

std::optional<int> TrimCenter(int minimum, int maximum) {
  if (minimum >= maximum) return std::nullopt;
  return std::clamp((maximum - minimum) / 2, minimum, maximum);
}

// Reads a leading whole number: spaces, one optional sign, then digits up to the first other
// character. " -12abc" gives -12, and text without digits gives 0. Only the first 255 characters
// count.
long long EditInteger(const std::string& text) {
  const std::string t = text.substr(0, 255);
  size_t i = 0;
  while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
  bool negative = false;
  // The sign is consumed here whether plus or minus; only a minus is remembered.
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  long long v = 0;
  constexpr long long kCap = std::numeric_limits<int>::max();
  for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
    // Capping at each digit keeps the next multiplication within range however long the text is.
    // The result therefore stays between -2147483647 and 2147483647.
    v = std::min(v * 10 + (t[i] - '0'), kCap);
  }
  return negative ? -v : v;
}

// The text is limited after parsing, so "abc" counts as 0 and may still be raised to low. low must
// not exceed high, as std::clamp requires.
int ClampedEditValue(const std::string& text, int low, int high) {
  return static_cast<int>(std::clamp<long long>(EditInteger(text), low, high));
}

TrimTarget TrimTargetOf(const std::string& text, int minimum, int maximum) {
  TrimTarget t;
  // Without a usable range the target goes back as constructed, and the typed text is not read.
  if (minimum >= maximum) return t;
  const long long typed = EditInteger(text);
  const int position = static_cast<int>(std::clamp<long long>(typed, minimum, maximum));
  t.position = position;
  // The replacement text is set only when the limit changed the number: with 100 to 800, "900"
  // gives position 800 and the text "800", while "300" leaves shown untouched.
  if (position != typed) t.shown = std::to_string(position);
  return t;
}

// Turns typed seconds into a time from 5 to 50, as hundredths and as the text to show. "12.5"
// gives 1250 and "12.50"; an empty box counts as 0 and gives 500 and "5.00".
TravelTime TravelTimeOf(const std::string& text) {
  const std::string t = text.substr(0, 255);
  size_t i = 0;
  while (i < t.size() && std::isspace(static_cast<unsigned char>(t[i]))) ++i;
  // std::from_chars accepts neither leading spaces nor a plus sign, so both are skipped by hand.
  if (i < t.size() && t[i] == '+') ++i;
  double parsed = 0;
  // Digits, a point and an exponent only: no "inf" or "nan".
  if (i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.' || t[i] == '-')) {
    const auto r = std::from_chars(t.data() + i, t.data() + t.size(), parsed, std::chars_format::general);
    if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range) parsed = 0;
    if (r.ec == std::errc::result_out_of_range) parsed = t[i] == '-' ? -1 : 1e9;
  }
  // The device takes the time in single precision, as the box shows it.
  float v = static_cast<float>(parsed);
  TravelTime out;
  if (v > 50.0f) {
    out.shown = "50.00";
    v = 50.0f;
  } else if (v < 5.0f) {
    out.shown = "5.00";
    v = 5.0f;
  } else {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, 2);
    // to_chars writes no terminating zero, so the text's end must come from r.ptr.
    out.shown.assign(buf, r.ptr);
  }
  out.hundredths = static_cast<int>(std::trunc(v * 100.0f));
  return out;
}

// ---- breakers --------------------------------------------------------------------------

std::optional<BitPlace> C172BreakerBit(int id) {
  if (id < 2000 || id > 2034) return std::nullopt;
  const int index = 3 + (id - 2000) + (id >= 2009 ? 1 : 0);
  return BitPlace{48 + index / 8, index % 8};
}

// Here each breaker has a whole byte: 3000 is at 67 and 3044 at 111.
std::optional<int> Da42BreakerByte(int id) {
  if (id < 3000 || id > 3044) return std::nullopt;
  return 67 + (id - 3000);
}

// Each row holds two caption and control pairs, which must not be mixed: 1195 belongs to 2015 in
// the first pair but to 2016 in the second. The ids cover the range that C172BreakerBit accepts.
const std::vector<C172Breaker>& C172Breakers() {
  static const std::vector<C172Breaker> rows{
      {2000, "ALT FIELD", 1335, "ALT FIELD", 1173},   {2001, "WARN", 1174, "WARN", 1174},
      {2002, "PFD", 1187, "PFD", 1187},               {2003, "ADC AHRS", 1188, "ADC AHRS", 1188},
      {2004, "NAV 1 ENG", 1189, "NAV 1 ENG", 1189},   {2005, "COMM 1", 1190, "COMM 1", 1190},
      {2006, "STDBY IND LTS", 1191, "STDBY IND LTS", 1191},
      {2007, "STDBY BATT", 1192, "STDBY BATT", 1192}, {2008, "FUEL PUMP", 1175, "FUEL PUMP", 1175},
      {2009, "BCN LT", 1176, "BCN LT", 1176},         {2010, "LAND LT", 1177, "LAND LT", 1177},
      {2011, "CABIN", 1178, "CABIN LTS/PWR", 1178},   {2012, "FLAPS", 1179, "FLAPS", 1179},
      {2013, "AVN 1", 1180, "AVN 1", 1180},           {2014, "PFD", 1193, "PFD", 1193},
      {2015, "ADC AHRS", 1195, "ADC AHRS", 1194},     {2016, "NAV 1 ENG", 1196, "NAV 1 ENG", 1195},
      {2017, "FIS", 1336, "FIS", 1196},               {2018, "DME ADF", 1197, "DME ADF", 1197},
      {2019, "PITOT HEAT", 1181, "PITOT HEAT", 1181}, {2020, "NAV LTS", 1182, "NAV LTS", 1182},
      {2021, "TAXI LT", 1183, "TAXI LT", 1183},       {2022, "STROBE LTS", 1184, "STROBE LTS", 1184},
      {2023, "PANEL LTS", 1185, "PANEL LTS", 1185},   {2024, "AVN 2", 1186, "AVN 2", 1186},
      {2025, "MFD", 1198, "MFD", 1198},               {2026, "XPNDR", 1199, "XPNDR", 1199},
      {2027, "NAV 2", 1200, "NAV 2", 1200},           {2028, "COMM 2", 1201, "COMM 2", 1201},
      {2029, "AUDIO", 1202, "AUDIO", 1202},           {2030, "AUTO PILOT", 1203, "AUTO PILOT", 1203},
      {2031, "AVN_FUN", 1204, "AVN_FUN", 1206},       {2032, "GPS", 1205, "GPS", 1205},
      {2033, "INST", 1206, "INST", 1208},             {2034, "TURN_COORD", 1207, "TURN_COORD", 1207},
  };
  return rows;
}

// The last column of Da42Breakers is a position in this list, so the order matters. "LH MAIN BUS"
// stands here twice on purpose of that index: 3004 to 3016 use position 2, and 3017 to 3025
// position 3.
const std::vector<const char*>& Da42Groups() {
  static const std::vector<const char*> groups{
      "FUEL PUMPS LH ENGINE", "FUEL PUMPS RH ENGINE", "LH MAIN BUS", "LH MAIN BUS", "AVIONICS BUS",
      "LH ECU BUS",           "LH",                   "RH",          "RH ENG ECU BUS"};
  return groups;
}

// Captions repeat, for example "BATT" on 3039 and 3041, so only the id identifies a breaker. The
// ids run without gaps, matching Da42BreakerByte.
const std::vector<Da42Breaker>& Da42Breakers() {
  static const std::vector<Da42Breaker> rows{
      {3000, "FUEL\nPUMP A", 2344, "FUEL PUMPS LH ENGINE", 0},
      {3001, "FUEL\nPUMP B", 2346, "FUEL PUMPS LH ENGINE", 0},
      {3002, "FUEL\nPUMP A", 1389, "FUEL PUMPS RH ENGINE", 1},
      {3003, "FUEL\nPUMP B", 1391, "FUEL PUMPS RH ENGINE", 1},
      {3004, "COM1", 1395, "LH MAIN BUS", 2},
      {3005, "GPS/NAV1", 1392, "LH MAIN BUS", 2},
      {3006, "XPDR", 1393, "LH MAIN BUS", 2},
      {3007, "ENG INST", 1390, "LH MAIN BUS", 2},
      {3008, "PITOT", 1397, "LH MAIN BUS", 2},
      {3009, "XFER\nPUMP", 1394, "LH MAIN BUS", 2},
      {3010, "TAXI/MAP\nACL", 1396, "LH MAIN BUS", 2},
      {3011, "FLOOD\nOXY", 1398, "LH MAIN BUS", 2},
      {3012, "PFD", 1400, "LH MAIN BUS", 2},
      {3013, "ACD", 1401, "LH MAIN BUS", 2},
      {3014, "AHRS", 1404, "LH MAIN BUS", 2},
      {3015, "GEAR WRN", 1407, "LH MAIN BUS", 2},
      {3016, "GEAR", 1408, "LH MAIN BUS", 2},
      {3017, "MFD", 1409, "LH MAIN BUS", 3},
      {3018, "AH", 1410, "LH MAIN BUS", 3},
      {3019, "STALL WRN", 1411, "LH MAIN BUS", 3},
      {3020, "FLAP", 1412, "LH MAIN BUS", 3},
      {3021, "LDG LT\nSTART", 1413, "LH MAIN BUS", 3},
      {3022, "INST LT\nNAV LT", 1414, "LH MAIN BUS", 3},
      {3023, "AV/CDU\nFAN", 1415, "LH MAIN BUS", 3},
      {3024, "AVIONIC\nBUS", 1416, "LH MAIN BUS", 3},
      {3025, "AV CONT.\nAP.WRN", 2348, "LH MAIN BUS", 3},
      {3026, "COM2", 1419, "AVIONICS BUS", 4},
      {3027, "GPS/NAV2", 1417, "AVIONICS BUS", 4},
      {3028, "AUDIO", 1421, "AVIONICS BUS", 4},
      {3029, "AUTO\nPILOT", 1422, "AVIONICS BUS", 4},
      {3030, "DATA\nLINK", 1423, "AVIONICS BUS", 4},
      {3031, "Wx 500", 1424, "AVIONICS BUS", 4},
      {3032, "ADF", 1425, "AVIONICS BUS", 4},
      {3033, "DME", 1420, "AVIONICS BUS", 4},
      {3034, "W.RDR", 1435, "AVIONICS BUS", 4},
      {3035, "ECU BUS", 1426, "LH ECU BUS", 5},
      {3036, "ECU B", 1428, "LH ECU BUS", 5},
      {3037, "ECU A", 1429, "LH ECU BUS", 5},
      {3038, "ALT.LH", 1430, "LH", 6},
      {3039, "BATT", 1431, "LH", 6},
      {3040, "ALT.RH", 1427, "RH", 7},
      {3041, "BATT", 1432, "RH", 7},
      {3042, "ECU BUS", 1433, "RH ENG ECU BUS", 8},
      {3043, "ECU B", 1434, "RH ENG ECU BUS", 8},
      {3044, "ECU A", 1418, "RH ENG ECU BUS", 8},
  };
  return rows;
}

}  // namespace panels
