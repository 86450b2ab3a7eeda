// The panel pages without a window: reading a device block, the tables that
// turn block values into label texts and colours and bar positions, and the
// arithmetic of the pages' buttons (flaps presets and band, trim positions,
// trim travel time) and of the breaker maps. The widgets of this folder and
// the later device pages draw what these functions decide.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "instruments/hardware_status.h"
#include "instruments/scroll.h"

namespace panels {

// Label colours. Default: the window's own background (no fill).
enum class Colour : uint8_t {
  Default, Green, Grey, Yellow, Cyan, Magenta, White, Blue, FlapsGreen, Red,
  // The radio pages' own.
  Crimson, SkyBlue, Gold, Slate,
  // The G1000 pages' own.
  PaleYellow,
};
struct Rgb {
  uint8_t r, g, b;
};
// The fill of `colour` (red, green, blue); Default gives white, but a label
// in Default is not filled at all.
Rgb ColourRgb(Colour colour);
const char* ColourName(Colour colour);

// One device block as the pages read it: bytes, little-endian 16-bit words
// and bits at offsets within the block. Reads outside the block give 0.
class BlockView {
 public:
  BlockView() = default;
  BlockView(const uint8_t* data, size_t size) : data_(data), size_(data != nullptr ? size : 0) {}
  // The block of HardwareDataType `type` in the record (empty for an unknown
  // type).
  BlockView(const instruments::HostStatusRecord& record, int type);

  bool Valid() const { return data_ != nullptr; }
  size_t Size() const { return size_; }
  uint8_t U8(int offset) const;
  uint16_t U16(int offset) const;
  bool Bit(int offset, int bit) const;

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// NonZero: a byte read as 1 when it is not 0 (labels for which any non-zero
// value means on).
enum class Width : uint8_t { Bit, U8, U16, NonZero };

// Where a value lies: block type, offset, and the bit or width.
struct Field {
  int type = 0;
  int offset = 0;
  Width width = Width::U8;
  int bit = 0;
};
int ReadField(const BlockView& block, const Field& field);

// Block views by type for a refresh.
using BlockSource = std::function<BlockView(int type)>;
BlockSource RecordSource(const instruments::HostStatusRecord& record);

// ---- state labels ----------------------------------------------------------

struct LabelState {
  int value;
  const char* text;  // null: the text stays
  Colour colour;
};

// What a value outside the label's table does: the text always stays.
enum class OtherValue : uint8_t {
  DefaultBackground,  // the label shows on the window's background
  Fixed,              // `otherColour`
  ByLinkedBit,        // `otherColour` while the linked label's cached value is not 0, else `otherClear`
};

// When a label is rewritten: its value differs from the cached one, or the
// text the value selects differs from the label's current text.
enum class Compare : uint8_t { Cache, WidgetText };

struct LabelBinding {
  int control = 0;
  Field field;
  std::vector<LabelState> states;
  OtherValue other = OtherValue::DefaultBackground;
  Colour otherColour = Colour::Grey;
  Colour otherClear = Colour::Grey;
  int linked = 0;           // ByLinkedBit: the label whose cached value decides
  int cacheStart = 0;       // the cached value before the first refresh
  const char* startText = "";  // the label's text at creation
  Compare compare = Compare::Cache;
};

// A two-state bit label: `set` text on green, `clear` text on grey.
LabelBinding BitLabel(int control, int type, int offset, int bit, const char* set, const char* clear);
// A caption that stays: green while the bit is clear, grey while set (the
// breakers).
LabelBinding BreakerBitLabel(int control, int type, int offset, int bit, const char* caption);

const LabelState* StateOf(const LabelBinding& binding, int value);
// The colour a cached value paints (`linkedCache`: the linked label's cached
// value).
Colour ColourOf(const LabelBinding& binding, int cache, int linkedCache = 0);

// The labels of one page: their caches, texts and colours, refreshed from
// the blocks. The widget shows `View(control)` for each control Refresh or
// Update returns.
class LabelSet {
 public:
  struct View {
    std::string text;
    Colour colour = Colour::Default;
  };

  LabelSet() = default;
  explicit LabelSet(std::vector<LabelBinding> bindings);

  // One pass in table order; returns the controls whose text was set again
  // or whose colour must be repainted, in the order they changed.
  std::vector<int> Refresh(const BlockSource& blocks);
  // One label from a value that is not in a block (the ELT switch); the
  // controls to repaint.
  std::vector<int> Update(int control, int value);

  const View& ViewOf(int control) const;
  int Cache(int control) const;
  const std::vector<LabelBinding>& Bindings() const { return bindings_; }

 private:
  void Apply(size_t index, int value, std::vector<int>& changed);
  void Repaint(size_t index, std::vector<int>& changed);

  std::vector<LabelBinding> bindings_;
  std::vector<int> cache_;
  std::vector<View> views_;
  std::map<int, size_t> index_;
};

// ---- bars --------------------------------------------------------------------

// A bar's range and the value it shows.
struct BarTarget {
  int min = 0;
  int max = 0;
  int value = 0;
};

// The centre band of a calibrated axis folded out: range min..max - (CH - CL),
// values in [CL, CH] at CL, values above CH moved down by CH - CL. Only a
// sound calibration (min <= CL <= CH <= max) is folded; otherwise the bar
// shows the raw value over min..max.
BarTarget Fold(int min, int max, int centreLow, int centreHigh, int value);

struct BarBinding {
  int control = 0;
  int type = 0;
  int value = 0;  // offsets of 16-bit words
  int min = 0;
  int max = 0;
  int centreLow = -1;  // -1: no centre band
  int centreHigh = -1;
  // True: the position is set when the shown value differs from the page's
  // cache (yoke and rudder axes); false: when it differs from the bar's own
  // position.
  bool cached = false;
};
BarTarget TargetOf(const BarBinding& binding, const BlockView& block);

// ---- flaps -------------------------------------------------------------------

enum FlapsBand : int { kFlapsUp = 0, kFlaps10 = 1, kFlaps20 = 2, kFlapsFull = 3 };
const char* FlapsBandText(int band);
Colour FlapsBandColour(int band);
// Midpoint between two lever points, integer division toward zero.
int FlapsThreshold(int from, int to);
// The band the lever value selects, or nullopt when it lies on a threshold
// (the label keeps its band).
std::optional<int> SelectFlapsBand(int value, int up, int ten, int twenty, int full);
// The preset of "10°" (0.48) and "20°" (0.76): (FULL - UP) x factor + UP in
// single precision, truncated.
int FlapsPreset(int up, int full, float factor);
inline constexpr float kFlaps10Factor = 0.48f;
inline constexpr float kFlaps20Factor = 0.76f;

// ---- trim --------------------------------------------------------------------

// Positions the trim buttons send; nullopt (nothing sent) unless
// minimum < maximum. Every position lies inside [minimum, maximum].
std::optional<int> TrimNoseDown(int minimum, int maximum);
std::optional<int> TrimNoseUp(int minimum, int maximum);
std::optional<int> TrimCenter(int minimum, int maximum);

struct TrimTarget {
  std::optional<int> position;  // what is sent
  std::optional<std::string> shown;  // the edit's new text when it was clamped
};
// "Target Pos": the digits typed (empty: 0), clamped into the range.
TrimTarget TrimTargetOf(const std::string& text, int minimum, int maximum);

struct TravelTime {
  std::string shown;  // the edit's new text
  int hundredths;     // 500 to 5000
};
// "Travel Time": a decimal number (no leading number: 0) limited to 5..50 s.
TravelTime TravelTimeOf(const std::string& text);

// The integer a digit edit holds as atoi reads its first 255 characters.
long long EditInteger(const std::string& text);
// The slider position a backlight box asks for: its integer, inside
// [low, high].
int ClampedEditValue(const std::string& text, int low, int high);

// ---- breakers ------------------------------------------------------------------

struct BitPlace {
  int byte;
  int bit;
};
// C172 breaker id 2000-2034: its bit in the breaker panel block (byte 49 bit
// 4 belongs to no breaker); nullopt for another id.
std::optional<BitPlace> C172BreakerBit(int id);
// DA42NG breaker id 3000-3044: its byte in the DA42NG block.
std::optional<int> Da42BreakerByte(int id);

inline constexpr int kBreakerPanelBlock = 1003;
inline constexpr int kDa42Block = 1039;

struct C172Breaker {
  int id;
  const char* tripCaption;  // the trip page's caption
  int tripControl;
  const char* testCaption;  // the breaker panel test page's caption
  int testControl;
};
// The 35 C172 breakers in id order.
const std::vector<C172Breaker>& C172Breakers();

struct Da42Breaker {
  int id;
  const char* caption;  // "\n" breaks the line
  int control;
  const char* group;
  int box;  // the group box it sits in (0-based, template order)
};
// The 45 DA42NG breakers in id order.
const std::vector<Da42Breaker>& Da42Breakers();
// The DA42NG page's group boxes in template order.
const std::vector<const char*>& Da42Groups();

// Fuel selector states (a fuel label's values), DA40NG and DA42NG alike.
enum FuelSelector : int { kFuelOff = 0, kFuelCross = 1, kFuelOn = 2, kFuelError = 255 };

// The scroll arithmetic of the pages (instruments/scroll.h).
using instruments::Scroll;
using instruments::ScrollLimit;
using instruments::ScrollMove;
using instruments::ScrollSteps;
using instruments::WheelNotches;

}  // namespace panels
