// The sixteen gauge calibration pages as data: each page's gauge, its mode
// and calibrate-mode exports and its sections (backlight first, in the
// page's order; 45 sections in all, and the turn coordinator's inert SLIP
// group). One page widget draws any of them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gaugecal/section_machine.h"

namespace gaugecal {

using GaugeModeFn = int (*)(ControlClient*, uint8_t mode);

enum class PageLayout {
  Dialog,   // the dialog's own positions
  Formula,  // groups at 0.05 cx and 0.05/0.33/0.61 cy, controls placed inside (attitude, compass)
  Scroll,   // taller than the container: scrolls vertically (altimeter)
};

struct CalibrationPage {
  int block;             // HardwareDataType of the gauge
  int dialog;            // dialog resource
  const char* name;      // object name of the page
  const char* title;     // shown above the sections
  const char* word;      // the exports' device word
  const char* modeName;  // HLMK_Set<word>Mode
  GaugeModeFn mode;
  const char* enterName;  // HLMK_<word>EnterCalibrateMode
  ModeFn enter;
  const char* quitName;   // HLMK_<word>QuitCalibrateMode
  ModeFn quit;
  std::vector<SectionDescriptor> sections;
  PageLayout layout = PageLayout::Dialog;
  bool swallowsEnterEscape = false;  // Enter and Escape do nothing on the page
  bool transparentStatics = false;   // static texts drawn without background
};

// The sixteen pages in the order of the gauge table (AirSpeed first).
const std::vector<CalibrationPage>& CalibrationPages();
const CalibrationPage* FindCalibrationPage(int block);
// The running sections of a page (the inert groups left out).
int RunningSections(const CalibrationPage& page);

// The backlight section's common controls.
inline constexpr int kBacklightGroup = 1439;
inline constexpr int kBacklightPrompt = 1441;
inline constexpr int kBacklightEdit = 1443;
inline constexpr int kBacklightSlider = 1428;

}  // namespace gaugecal
