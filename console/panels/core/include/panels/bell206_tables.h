// The Bell 206 controls' pages as tables: the menus' rows, the cyclic's and
// the collective's state labels (the trim hat with its five colours), and
// the bars (the cyclic's and the pedals' with their centre band folded out).
#pragma once
#include <vector>

#include "instruments/gauge_rows.h"
#include "panels/page_core.h"

namespace panels {

inline constexpr int kBellCyclicBlock = 1031;
inline constexpr int kBellPedalsBlock = 1032;
inline constexpr int kBellCollectiveBlock = 1033;

enum class BellPage : uint8_t { Pedals, Cyclic, Collective };

// One menu button: its page, block and mode command. Test and calibration
// menus, each in the order their refresh walks them (pedals, cyclic,
// collective).
struct BellMenuRow {
  int button;
  const char* caption;
  BellPage page;
  int block;
  instruments::ModeCommand mode;
};
const std::vector<BellMenuRow>& BellTestMenuRows();
const std::vector<BellMenuRow>& BellCalibrationMenuRows();
// The menus' button places: y of the k-th button from the top ("Bell206_Yoke",
// "Bell206_Rudder", "Bell205_Pitch_Lever").
int BellMenuButtonY(BellPage page, int height);

// Cyclic: cargo release, star trim, mute override, push-to-talk, trim hat.
std::vector<LabelBinding> BellCyclicLabels();
// Collective: starter, landing light, governor.
std::vector<LabelBinding> BellCollectiveLabels();

// Bars in refresh order. The cyclic's and the pedals' fold their centre band
// (cached: the position is set when the shown value changes); the
// collective's are plain.
BarBinding BellPitchBar();
BarBinding BellRollBar();
BarBinding BellPedalBar();
BarBinding BellPropPitchBar();
BarBinding BellThrottleBar();

}  // namespace panels
