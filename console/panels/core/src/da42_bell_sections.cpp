/*
 * Builds the calibration pages for the DA42NG and for the Bell 206 pedals, cyclic and collective.
 * Both families go through Section, which joins a device's enter and quit functions, an axis's
 * point and save functions, and the prompts into one descriptor. The DA42NG page comes from a row
 * table and locks its sections against each other. The Bell pages are put together one by one from
 * four-point sections. All of them are built on first use and then shared as constants.
 */
#include "panels/da42_bell_sections.h"

#include "helmark/helmark.h"
#include "instruments/window_tables.h"
#include "panels/da42_tables.h"

namespace panels {

namespace {

using gaugecal::SectionDescriptor;

constexpr const char* kNextTail = ".and click the 'Next' button";
// Unlike the Next tail, this text starts with a space, since it directly follows the name that
// Success puts before it.
constexpr const char* kSuccessTail = " calibration success.Please click the OK button to complete the calibration";

std::string Idle(const std::string& what) { return "Click the Start button to " + what + " calibration"; }
std::string Success(const std::string& what) { return "The " + what + kSuccessTail; }

struct Exports {
  const char* pointName;
  gaugecal::PointFn point;
  const char* saveName;
  gaugecal::StepFn save;
};
// Takes the name of the point function and forms the save function by adding Save.
// CalibrateBell206Rudder gives HLMK_CalibrateBell206Rudder and HLMK_CalibrateBell206RudderSave, so
// an axis whose save function is named otherwise cannot use this macro.
#define EXPORTS(fn) Exports{"HLMK_" #fn, &HLMK_##fn, "HLMK_" #fn "Save", &HLMK_##fn##Save}

struct Mode {
  const char* enterName;
  gaugecal::ModeFn enter;
  const char* quitName;
  gaugecal::ModeFn quit;
};
// Builds the enter and quit pair from the device word: DA42NG gives HLMK_DA42NGEnterCalibrateMode
// and HLMK_DA42NGQuitCalibrateMode. The library must declare both, or the code does not compile.
#define MODE(word) \
  Mode{"HLMK_" #word "EnterCalibrateMode", &HLMK_##word##EnterCalibrateMode, "HLMK_" #word "QuitCalibrateMode", \
       &HLMK_##word##QuitCalibrateMode}

// One indexed section: enters its device's calibrate mode at Start, quits it
// back at idle; the points go out as indices from 0; status 3 shows the
// FLASH text of the call (`flash`: one per point, then the save's).
SectionDescriptor Section(const Mode& mode, const Exports& e, int button, int prompt, int value,
                          const std::string& caption, std::vector<std::string> points,
                          std::vector<std::string> flash) {
  SectionDescriptor d;
  d.caption = caption;
  d.start = button;
  d.prompt = prompt;
  d.valueLabel = value;
  d.errorStep = gaugecal::kValueErrorStep;
  d.status3Text = kFlashStop;
  // Must hold one more entry than there are points. The length is not checked here, so each caller
  // has to build it to fit.
  d.status3Texts = std::move(flash);
  d.ownCalibrateMode = true;
  d.pointBase = 0;
  d.exports.enterName = mode.enterName;
  d.exports.enter = mode.enter;
  d.exports.quitName = mode.quitName;
  d.exports.quit = mode.quit;
  d.exports.pointName = e.pointName;
  d.exports.point = e.point;
  d.exports.saveName = e.saveName;
  d.exports.save = e.save;
  // Callers pass their prompts without closing punctuation, because the tail brings its own full
  // stop. The vector arrived by value, so the caller's strings stay as they were.
  for (std::string& p : points) p += kNextTail;
  d.pointPrompts = std::move(points);
  d.savePrompt = kAxisSavePrompt;
  return d;
}

// ---- DA42NG ---------------------------------------------------------------------------

struct Da42Row {
  const char* caption;
  int button, prompt, value, word;
  Exports exports;
  const char* who;  // in the point prompts
  std::vector<const char*> points;
  const char* idle;
  const char* success;  // its subject
  const char* reset;    // the idle prompt's subject after a run
};

PanelCalibrationPage BuildDa42() {
  // All ten sections share this one pair, so whichever of them runs enters and quits the same
  // DA42NG calibrate mode.
  const Mode mode = MODE(DA42NG);
  const std::vector<Da42Row> rows{
      {"Lh Fuel Selector", 2378, 2379, 2380, 116, EXPORTS(CalibrateDA42NGLhFuelSelector), "Lh Fuel",
       {"OFF", "CROSS FEED", "ON"}, "Lh Fuel", "Lh fuel", "Lh fuel"},
      {"Rh Fuel Selector", 2350, 2349, 2348, 126, EXPORTS(CalibrateDA42NGRhFuelSelector), "Rh Fuel",
       {"OFF", "CROSS FEED", "ON"}, "Rh Fuel", "Rh fuel", "Rh fuel"},
      {"Pitch", 2353, 2352, 2351, 136, EXPORTS(CalibrateDA42NGPitchElevators), "Pitch",
       {"Inside", "Outside", "CenterNoneInside", "CenterNoneOutside"}, "Pitch", "Pitch", "Pitch"},
      {"Roll", 2356, 2355, 2354, 148, EXPORTS(CalibrateDA42NGRollAilerons), "Roll",
       {"Left", "Right", "NoneLeft", "NoneRight"}, "Roll", "Roll", "Roll"},
      {"Rudder", 2359, 2358, 2357, 160, EXPORTS(CalibrateDA42NGRudder), "Rudder",
       {"Left", "Right", "NoneLeft", "NoneRight"}, "Rudder", "Rudder", "Rudder"},
      {"Rudder Brake Left", 2362, 2361, 2360, 172, EXPORTS(CalibrateDA42NGRudderBrakeLeft), "Rudder Left",
       {"Release", "Activate"}, "Rudder Brake Left", "Rudder Left", "Rudder Left"},
      {"Rudder Brake Right", 2365, 2364, 2363, 180, EXPORTS(CalibrateDA42NGRudderBrakeRight), "Rudder Right",
       {"Release", "Activate"}, "Rudder Brake Right", "Rudder Right", "Rudder Right"},
      {"Rudder Trim", 2368, 2367, 2366, 188, EXPORTS(CalibrateDA42NGRudderTrim), "Rudder Trim", {"Left", "Right"},
       "Rudder Trim", "Rudder Trim", "Rudder Trim"},
      {"Lh Throttle", 2371, 2370, 2369, 196, EXPORTS(CalibrateDA42NGLhThrottle), "LhThrottle", {"Min", "Max"},
       "Lh Throttle", "LhThrottle", "LhThrottle"},
      {"Rh Throttle", 2374, 2373, 2372, 204, EXPORTS(CalibrateDA42NGRhThrottle), "RhThrottle", {"Min", "Max"},
       "Rh Throttle", "RhThrottle", "RhThrottle"},
  };
  // The three empty lists are the sections, the reset order and the value labels. The loops below
  // fill the first and the last; the reset order stays empty, as this page keeps its sections both
  // on leaving and on opening.
  PanelCalibrationPage page{instruments::page::kDa42Cal, 242, kDa42Block, "DA42NG calibration", {}, {}, {}};
  for (const Da42Row& r : rows) {
    std::vector<std::string> points;
    std::vector<std::string> flash;
    for (const char* p : r.points) {
      points.push_back(std::string("Please set the ") + r.who + " to the " + p + " position");
      flash.emplace_back(kFlashComma);
    }
    // Added after the loop so that the save's text follows those of the points. A fuel selector
    // with three points ends up with four entries.
    flash.emplace_back(kFlashStop);
    SectionDescriptor d = Section(mode, r.exports, r.button, r.prompt, r.value, r.caption, points, flash);
    d.idlePrompt = Idle(r.idle);
    // The text is compared, not the pointers, since equal literals need not share an address. "Lh
    // Fuel" and "Lh fuel" differ in case alone, yet that is enough to set a separate prompt; for
    // Pitch the two match and the default stays.
    if (std::string(r.reset) != r.idle) d.returnIdlePrompt = Idle(r.reset);
    d.successText = Success(r.success);
    // The locks are still empty at this point. They need the start buttons of all the sections, so
    // a second pass over the finished list fills them in.
    page.sections.push_back(d);
    // The label number is the one given to the section as its value label, paired here with the
    // offset in the DA42 block. Labels therefore follow the row order.
    page.values.push_back({r.value, r.word});
  }
  // A running section locks the other nine.
  for (SectionDescriptor& d : page.sections)
    for (const SectionDescriptor& other : page.sections)
      if (other.start != d.start) d.locks.push_back(other.start);
  page.leave = LeavePolicy::KeepSections;
  page.open = OpenPolicy::KeepSections;
  page.scroll.vertical = {kDa42CalibrationVertical, kDa42CalibrationHeight};
  page.scroll.horizontal = {ScrollSteps{1, 1, 1, 1, 0}};
  return page;
}

// ---- Bell 206 ----------------------------------------------------------------------------

// The four points: minimum, maximum, centre-low, centre-high; `where`
// follows each position's name, as "(Left pedal)".
std::vector<std::string> BellPoints(const std::string& who, const std::vector<std::string>& where) {
  const char* positions[] = {"to the minimum position", "to the maximum position", "at the center low position",
                             "at the center high position"};
  std::vector<std::string> out;
  // The index pairs each position with its note, so `where` needs at least four entries in the
  // order minimum, maximum, centre low, centre high. The first rudder prompt becomes "Please set
  // the Rudder to the minimum position (Left pedal)", before Section adds its tail.
  for (size_t i = 0; i < 4; ++i) out.push_back("Please set the " + who + " " + positions[i] + " " + where[i]);
  return out;
}

// The collective's points name the position alone.
std::vector<std::string> CollectivePoints(const std::string& who) {
  std::vector<std::string> out;
  // The order must match BellPoints, because the points are sent as indices: 0 is the minimum and
  // 3 the centre high.
  for (const char* p : {"minimum", "maximum", "center low", "center high"})
    out.push_back("Please set the " + who + " to the " + p + " position");
  return out;
}

// The axis name serves as caption, idle prompt and success text alike, so no separate prompt for
// the return to idle is set. The five status texts are fixed, which means the points passed in
// must number exactly four.
SectionDescriptor Bell(const Mode& mode, const Exports& e, int button, int prompt, int value,
                       const std::string& who, std::vector<std::string> points) {
  // The texts run minimum, maximum, centre low, centre high, save. The maximum point has the
  // full-stop form like the save, so this list cannot be replaced by the rule used for the DA42NG,
  // where every point has a comma.
  SectionDescriptor d =
      Section(mode, e, button, prompt, value, who, std::move(points),
              {kFlashComma, kFlashStop, kFlashComma, kFlashComma, kFlashStop});
  d.idlePrompt = Idle(who);
  d.successText = Success(who);
  return d;
}

std::vector<PanelCalibrationPage> BuildBell() {
  // The order in which pages are added is the order BellCalibrationPage indexes: pedals 0, cyclic
  // 1, collective 2. The page numbers 236, 237 and 235 play no part in that.
  std::vector<PanelCalibrationPage> pages;
  // Pedals.
  PanelCalibrationPage pedals{"Bell206PedalsCalibrationPage", 236, kBellPedalsBlock, "Bell 206 pedals calibration",
                              {}, {0}, {{2227, 50}}};
  pedals.sections.push_back(Bell(MODE(Bell206Rudder), EXPORTS(CalibrateBell206Rudder), 2189, 2228, 2227, "Rudder",
                                 BellPoints("Rudder", {"(Left pedal)", "(Right pedal)", "(Center None Left)",
                                                       "(Center None Right)"})));
  pages.push_back(pedals);

  // Cyclic: the roll section is reset first.
  const Mode yoke = MODE(Bell206Yoke);
  // The reset order refers to the sections by index, with pitch at 0 and roll at 1 as added below.
  // Swapping those two additions would also mean swapping the order here.
  PanelCalibrationPage cyclic{"Bell206CyclicCalibrationPage", 237, kBellCyclicBlock, "Bell 206 cyclic calibration",
                              {}, {1, 0}, {{2234, 54}, {2238, 66}}};
  cyclic.sections.push_back(Bell(yoke, EXPORTS(CalibrateBell206YokeElevators), 2235, 2233, 2234, "Pitch(Elevators)",
                                 BellPoints("Pitch(Elevators)", {"(Pushed to the inside)", "(Pull out)",
                                                                 "(Center None Inside)", "(Center None Out)"})));
  cyclic.sections.push_back(Bell(yoke, EXPORTS(CalibrateBell206YokeAileron), 2240, 2239, 2238, "Roll(Ailerons)",
                                 BellPoints("Roll(Ailerons)", {"(Turn Left)", "(Turn Right)", "(Center None Left)",
                                                               "(Center None Right)"})));
  pages.push_back(cyclic);

  // Collective.
  const Mode lever = MODE(Bell206PitchLever);
  // The label numbers 2245 and 2247 appear again as the value arguments of the two sections below,
  // and each pair has to stay the same.
  PanelCalibrationPage collective{"Bell206CollectiveCalibrationPage", 235, kBellCollectiveBlock,
                                  "Bell 206 collective calibration", {}, {0, 1}, {{2245, 52}, {2247, 60}}};
  collective.sections.push_back(Bell(lever, EXPORTS(CalibrateBell206PitchLeverPropPitch), 2241, 2248, 2245,
                                     "PropPitch", CollectivePoints("PropPitch")));
  collective.sections.push_back(Bell(lever, EXPORTS(CalibrateBell206PitchLeverThrottle), 2243, 2250, 2247,
                                     "Throttle", CollectivePoints("Throttle")));
  pages.push_back(collective);

  // Applied after all pages are in the vector, because each was added as a copy and a change to
  // the local page would no longer reach it. The loop variable is a reference for the same reason.
  for (PanelCalibrationPage& p : pages) {
    p.leave = LeavePolicy::KeepSections;
    p.open = OpenPolicy::ResetSections;
  }
  return pages;
}

}  // namespace

const PanelCalibrationPage& Da42CalibrationPage() {
  static const PanelCalibrationPage page = BuildDa42();
  return page;
}

const PanelCalibrationPage& BellCalibrationPage(BellPage page) {
  // The first request for any Bell page builds all three. The vector never changes afterwards, so
  // references to its elements stay valid.
  static const std::vector<PanelCalibrationPage> pages = BuildBell();
  // The enumerator is used directly as an index with no range check, so the values of BellPage
  // must be 0 to 2 in the order BuildBell adds the pages.
  return pages[static_cast<size_t>(page)];
}

}  // namespace panels
