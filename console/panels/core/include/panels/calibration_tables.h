// The C172 panel and control calibration pages as data: switch panel and
// breaker panel backlight, throttle quadrant (throttle, mixture, flaps
// lever, flaps pointer, backlight), yoke (pitch, roll), rudder (rudder, left
// and right brake), trim (pointer, backlight) and the control console (all
// ten of those on one device). Their sections run on the
// shared section machine (gaugecal::SectionMachine); everything they differ
// in is a descriptor field. Later calibration pages of the console add
// tables of this shape.
#pragma once
#include <string>
#include <vector>

#include "gaugecal/section_calls.h"
#include "panels/page_core.h"

namespace panels {

// What Back does with the sections of a page it leaves.
enum class LeavePolicy {
  ResetSections,  // each section in `resetOrder`: state := error, then its step (quits calibrate mode)
  KeepSections,   // the page is only hidden; its sections keep their state
  ResetRunning,   // as ResetSections, for the sections that are not idle only
};
// What the opener does with the sections.
enum class OpenPolicy {
  KeepSections,   // the page shows as it was left
  Reinitialise,   // every section back to idle
  ResetSections,  // each section in `resetOrder` reset as at Back (Initialise queues the quits)
};

// A "Current value:" label that shows a 16-bit word of the page's block.
struct ValueLabel {
  int label;
  int offset;
};

struct PanelCalibrationPage {
  const char* name;  // object name in the hardware test window
  int dialog;
  int block;
  const char* title;
  std::vector<gaugecal::SectionDescriptor> sections;  // in the page's order
  std::vector<int> resetOrder;                        // section indices, as Back resets them
  std::vector<ValueLabel> values;                     // refreshed before the live sliders
  bool caution = false;  // label 1378, red
  LeavePolicy leave = LeavePolicy::ResetSections;
  OpenPolicy open = OpenPolicy::KeepSections;
  // The page's scroll view: the controls keep their designed places and a
  // place smaller than them scrolls by these steps. Its horizontal extent is
  // the controls' width; with no vertical extent or range the page is as
  // tall as its controls (and scrolls 10 pixels an arrow, 50 a page area,
  // 20 a wheel notch).
  instruments::ScrollConfig scroll{};
  bool onCanvas = false;  // the controls scroll on one canvas (else each from its place)
  // Non-empty: each section's group box (top, height) on the page, one per
  // section; otherwise the boxes follow each other at a fixed step.
  struct Box {
    int top;
    int height;
  };
  std::vector<Box> boxes = {};
  // Non-zero: a "set" button with this id beside the backlight edit moves the
  // slider to the typed value, and the refresh writes each position it sends
  // back into the edit.
  int editSetButton = 0;
  // A plain save (no-handshake sections) counts as stored only while the
  // page's block shows the unit once (count byte 1) and connected (byte 48
  // bit 0): the library's 0 only means the host queued the command.
  bool saveNeedsOnlineUnit = false;
  // Non-zero: on resize the controls keep their designed places, moved
  // right by 5 % of the page width and down by 30 % of its height less this,
  // as far as the page has room for them.
  int layoutLift = 0;
  // Non-zero: the distance between two sections' groups (default 112).
  int groupStep = 0;
};

inline constexpr const char* kCautionText = "Caution：Make sure the finger is run in correct range.";
inline constexpr int kCautionLabel = 1378;
// The backlight section's shared controls.
inline constexpr int kBacklightButton = 1290, kBacklightPrompt = 1289, kBacklightValue = 1288;
inline constexpr int kBacklightSlider = 1292, kBacklightEdit = 1412, kBacklightGroup = 1291,
                     kBacklightCaption = 1293;

inline constexpr const char* kAxisSavePrompt = "Please click the Save button to save the calibrate data";
inline constexpr const char* kBacklightSavePrompt = "Please click the Save button to save the calibrate data.";
inline constexpr const char* kFlashComma =
    "Failed to write to FLASH,Please Click the 'OK' button to return to the first step";
inline constexpr const char* kFlashStop =
    "Failed to write to FLASH.Please Click the 'OK' button to return to the first step";

// A backlight limit's slider: 1 to 255, starting at 255, its 3-character
// edit box moving it at every change.
void LimitSlider(gaugecal::SectionDescriptor& d, int slider, int edit);

// The seven pages: switch, breaker, throttle, yoke, rudder, trim, console.
const std::vector<PanelCalibrationPage>& PanelCalibrationPages();
const PanelCalibrationPage* FindPanelCalibrationPage(const std::string& name);
// The page of `pages` named `name`, or null.
const PanelCalibrationPage* FindPageIn(const std::vector<PanelCalibrationPage>& pages, const std::string& name);

}  // namespace panels
