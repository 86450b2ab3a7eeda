/*
 * Builds the description of the DA40NG calibration page from a table with one row per axis. Each
 * row becomes a section descriptor holding its control numbers, prompts, result texts and the
 * library functions to call. Every section also lists the start buttons of all the others as
 * locks. The page then gets its value labels, reset order, policies and scroll settings. It is
 * built once, on first use, and shared as a constant.
 */
#include "panels/da40_calibration.h"
#include "panels/da40_tables.h"

#include "helmark/helmark.h"
#include "instruments/window_tables.h"

namespace panels {

namespace {

using gaugecal::SectionDescriptor;

constexpr const char* kNextTail = ".and click the 'Next' button";

// The members are filled by position in Rows, so their order here must match the initialisers
// there. The strings are literals, which is why the descriptors can keep the pointers after the
// row vector is gone.
struct Row {
  const char* caption;  // group caption
  int group, prompt, start, value, offset;
  const char* idle;      // initial prompt
  const char* reset;     // prompt on returning to idle (null: idle)
  const char* word;      // the name in the prompts
  // The number of entries decides how many point prompts a section has and how many status texts
  // go before the one for the save.
  std::vector<const char*> positions;  // one per point
  const char* success;   // the name in the success text
  const char* pointName;
  gaugecal::PointFn point;
  const char* saveName;
  gaugecal::StepFn save;
};

// Expands to two initialisers, the name as text and the function's address. Both come from one
// token, so they cannot drift apart, but the row must have the name member directly before the
// pointer.
#define POINT(fn) "HLMK_" #fn, &HLMK_##fn
#define SAVE(fn) "HLMK_" #fn, &HLMK_##fn

std::vector<Row> Rows() {
  return {
      {"Roll", 1269, 1268, 1080, 1221, 84, "Click the Start button to Roll calibration", nullptr, "Roll",
       {"Left", "Right", "NoneLeft", "NoneRight"}, "Roll", POINT(CalibrateDA40NGRollAilerons),
       SAVE(CalibrateDA40NGRollAileronsSave)},
      {"Pitch", 1251, 1247, 1074, 2348, 72, "Click the Start button to Pitch calibration", nullptr, "Pitch",
       {"Inside", "Outside", "CenterNoneInside", "CenterNoneOutside"}, "Pitch", POINT(CalibrateDA40NGPitchElevators),
       SAVE(CalibrateDA40NGPitchElevatorsSave)},
      {"Rudder", 1253, 1252, 1075, 1216, 96, "Click the Start button to Rudder calibration", nullptr, "Rudder",
       {"Left", "Right", "NoneLeft", "NoneRight"}, "Rudder", POINT(CalibrateDA40NGRudder),
       SAVE(CalibrateDA40NGRudderSave)},
      {"Brake Left", 1257, 1256, 1076, 1217, 108, "Click the Start button to Brake Left calibration",
       "Click the Start button to RudderBrakeLeft calibration", "RudderBrakeLeft", {"Release", "Activate"},
       "RudderBrakeLeft", POINT(CalibrateDA40NGRudderBrakeLeft), SAVE(CalibrateDA40NGRudderBrakeLeftSave)},
      // The right brake's prompts follow the left brake's.
      {"Brake Right", 1260, 1259, 1077, 1218, 116, "Click the Start button to Brake Right calibration",
       "Click the Start button to RudderBrakeRight calibration", "RudderBrakeRight", {"Release", "Activate"},
       "RudderBrakeRight", POINT(CalibrateDA40NGRudderBrakeRight), SAVE(CalibrateDA40NGRudderBrakeRightSave)},
      {"Rudder Trim", 1263, 1262, 1078, 1219, 124, "Click the Start button to Rudder Trim calibration", nullptr,
       "Rudder Trim", {"Left", "Right"}, "Rudder Trim", POINT(CalibrateDA40NGRudderTrim),
       SAVE(CalibrateDA40NGRudderTrimSave)},
      {"Throttle", 1266, 1265, 2349, 1220, 132, "Click the Start button to Throttle calibration", nullptr, "Throttle",
       {"Min", "Max"}, "Throttle", POINT(CalibrateDA40NGThrottle), SAVE(CalibrateDA40NGThrottleSave)},
      {"Fuel Selector", 1249, 2346, 2347, 2345, 62, "Click the Start button to Fuel calibration",
       "Click the Start button to fuel calibration", "Fuel", {"OFF", "CROSS FEED", "ON"}, "fuel",
       POINT(CalibrateDA40NGFuelSelector), SAVE(CalibrateDA40NGFuelSelectorSave)},
  };
}

PanelCalibrationPage Make() {
  PanelCalibrationPage page{instruments::page::kDa40Cal, 241, kDa40Block, "DA40NG calibration", {}, {}, {}};
  // Kept in a local because the rows are walked three times: for the sections, for each section's
  // locks and for the value labels.
  const std::vector<Row> rows = Rows();
  for (const Row& r : rows) {
    SectionDescriptor d;
    d.caption = r.caption;
    d.group = r.group;
    d.start = r.start;
    d.prompt = r.prompt;
    d.valueLabel = r.value;
    d.idlePrompt = r.idle;
    // Set only where the wording changes after a run: the fuel row starts with "to Fuel
    // calibration" and comes back with "to fuel calibration". A null leaves the descriptor's
    // default in place.
    if (r.reset != nullptr) d.returnIdlePrompt = r.reset;
    for (const char* position : r.positions)
      d.pointPrompts.push_back(std::string("Please set the ") + r.word + " to the " + position + " position" +
                               kNextTail);
    // The point prompts above are joined from the row's word and position, as in "Please set the
    // Fuel to the CROSS FEED position.and click the 'Next' button". The save step has one shared
    // text for all axes.
    d.savePrompt = kAxisSavePrompt;
    d.successText = std::string("The ") + r.success +
                    " calibration success.Please click the OK button to complete the calibration";
    d.errorStep = gaugecal::kValueErrorStep;
    // FLASH failures: a comma after a point, a full stop after the save.
    d.status3Texts.assign(r.positions.size(), kFlashComma);
    // The save's text must come last, at the index equal to the number of points. Roll has four
    // positions, so entries 0 to 3 are for the points and entry 4 is for the save.
    d.status3Texts.push_back(kFlashStop);
    d.ownCalibrateMode = true;
    d.pointBase = 0;
    d.exports.pointName = r.pointName;
    d.exports.point = r.point;
    d.exports.saveName = r.saveName;
    d.exports.save = r.save;
    d.exports.enterName = "HLMK_DA40NGEnterCalibrateMode";
    d.exports.enter = &HLMK_DA40NGEnterCalibrateMode;
    d.exports.quitName = "HLMK_DA40NGQuitCalibrateMode";
    d.exports.quit = &HLMK_DA40NGQuitCalibrateMode;
    // Sections are told apart by their start control, so each row needs a unique one. With eight
    // rows every section gets seven locks.
    for (const Row& other : rows)
      if (other.start != r.start) d.locks.push_back(other.start);
    // The descriptor is moved into the page and must not be read after this; the next pass starts
    // with a new one.
    page.sections.push_back(std::move(d));
  }
  // The value texts in the refresh's order.
  for (int offset : {62, 72, 84, 96, 108, 116, 124, 132})
    for (const Row& r : rows)
      if (r.offset == offset) page.values.push_back(ValueLabel{r.value, r.offset});
  // This order uses section indices, so it follows the rows (Roll first), whereas the value labels
  // above go by ascending offset (fuel at 62 first). A new row joins this list by itself, but gets
  // a value label only if its offset is added to the list above.
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) page.resetOrder.push_back(i);
  page.leave = LeavePolicy::ResetRunning;
  page.open = OpenPolicy::KeepSections;
  // A canvas 1250 high, a pixel an arrow, page area or wheel notch.
  page.scroll.vertical = {ScrollSteps{1, 1, 1, 1, 1}, 1250};
  page.scroll.horizontal = {ScrollSteps{1, 1, 1, 1, 0}};
  page.onCanvas = true;
  page.groupStep = 150;
  return page;
}

}  // namespace

const PanelCalibrationPage& Da40CalibrationPage() {
  static const PanelCalibrationPage page = Make();
  return page;
}

}  // namespace panels
