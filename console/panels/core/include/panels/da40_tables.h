// The DA40NG test page as tables: its state labels and bars over the
// DA40NG block, the fuel selector's classifier and the flaps LED byte.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "panels/page_core.h"

namespace panels {

inline constexpr int kDa40Block = 1038;

inline constexpr int kFuelSelectorLabel = 2291;
inline constexpr int kFuelValue = 62, kFuelPointOff = 66, kFuelPointCross = 68, kFuelPointOn = 70;

// The state the selector value shows between its three calibration points:
// kFuelError when the points are out of order or the value lies outside
// them; nullopt when the value lies exactly on a midpoint (computed in
// floating point), so the label keeps what it shows.
std::optional<int> ClassifyFuelSelector(int value, int off, int cross, int on);

// Every state label of the page in the refresh's order; the fuel selector
// (2291) is last and fed through LabelSet::Update.
std::vector<LabelBinding> Da40Labels();

// A bar over the block: its range from two words (minimum, maximum) or
// fixed (`rangeMin` < 0).
struct Da40Bar {
  int control;
  const char* caption;
  int value;
  int rangeMin = -1;  // offsets of the range words; -1: the fixed range
  int rangeMax = -1;
  int fixedLow = 0;
  int fixedHigh = 255;
};
// The ten bars in the refresh's order.
const std::vector<Da40Bar>& Da40Bars();
BarTarget TargetOf(const Da40Bar& bar, const BlockView& block);

// The flaps LED buttons and their bits.
struct Da40Toggle {
  int control;
  const char* label;  // the caption beside it
  uint8_t flapsBit;   // 0: not a flaps LED
};
// ELT LED, UP, T/O, LDG, Hobbs.
const std::vector<Da40Toggle>& Da40Toggles();

// A toggle button flips on its own caption: anything but exactly "On"
// becomes "On" (switch on), "On" becomes "Off".
bool ToggleTurnsOn(const char* caption);

}  // namespace panels
