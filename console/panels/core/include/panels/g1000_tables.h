// The G1000 bezel test pages without a window: the knob and key labels of
// the PFD/MFD bezel and of the audio panel, the audio panel's triangle LEDs
// and the running LED sequence (the chase).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "panels/page_core.h"

namespace panels {

inline constexpr int kPfdBezelBlock = 1035;
inline constexpr int kMfdBezelBlock = 1036;
inline constexpr int kAudioPanelBlock = 1037;

// PFD/MFD page labels of the bezel record `type` (1035 or 1036): the nine
// knobs (low byte of each word), then the keys.
std::vector<LabelBinding> BezelLabels(int type);

// The exports of one PFD/MFD page instance.
struct BezelExports {
  int block;
  const char* lcd;        // HLMK_SetG1KPFDLCD / HLMK_SetG1KMFDLCD
  const char* swap;       // HLMK_PFD2MFD / HLMK_MFD2PFD
  const char* backlight;  // HLMK_SetG1KPFDBacklight / HLMK_SetG1KMFDBacklight
};
BezelExports BezelExportsOf(bool isPfdInstance);

// The swap's two questions, asked in this order.
inline constexpr const char* kSwapCaption = "Warning";
inline constexpr const char* kSwapQuestion1 =
    "Caution: This PFD/MFD will change to MFD/PFD mode, are you sure to going on?";
inline constexpr const char* kSwapQuestion2 =
    "If you change PFD/MFD mode unnecessary, may take lot of problem, are you full understand and ready to "
    "assumption all of risk?";

// Audio page labels: the 21 keys (names kept), the selector 1334, the
// display backup 1336.
std::vector<LabelBinding> AudioPanelLabels();

struct TriangleLed {
  int control;
  const char* caption;
  int bit;
};
// The 21 LED buttons in bit order.
const std::vector<TriangleLed>& TriangleLeds();
inline constexpr uint32_t kAllTriangleLeds = 0x1FFFFF;
inline constexpr int kAllOnButton = 1290;
inline constexpr int kChaseButton = 1291;

// The LED mask and the "ALL ON" button's caption.
class TriangleLedMask {
 public:
  // An LED button: its bit toggled; the mask to send (nullopt for another
  // control).
  std::optional<uint32_t> Toggle(int control);
  // "ALL ON"/"ALL OFF": all on from an empty mask, else all off.
  uint32_t AllButton();
  void Clear() { mask_ = 0; }
  uint32_t Mask() const { return mask_; }
  // What the button does next: "ALL ON" while no LED is lit, else "ALL OFF"
  // (also when the LED buttons or the running sequence changed the mask).
  const char* AllCaption() const { return mask_ == 0 ? "ALL ON" : "ALL OFF"; }

 private:
  uint32_t mask_ = 0;
};

// The running sequence: fed with each status cycle's elapsed milliseconds;
// once more than 200 ms have gathered it lights the next LED alone (bits 0
// to 20), then sends 0 and stops.
class ChaseSequencer {
 public:
  static constexpr double kStepMs = 200.0;
  static constexpr int kSteps = 21;
  void Start();
  // One status cycle while the page is visible; the mask to send, if any.
  // Once the run ends (0 sent) it is no longer running.
  std::optional<uint32_t> Cycle(double elapsedMs);
  bool Running() const { return running_; }
  int Step() const { return step_; }

 private:
  bool running_ = false;
  int step_ = 0;
  double elapsedMs_ = 0;
};

}  // namespace panels
