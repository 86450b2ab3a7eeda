/*
 * Builds the constant table of calibration pages and looks pages up in it. The macros turn one
 * device word or function stem into a library export's address and its printable name; small
 * builders combine these with control ids and texts into section descriptors, and Build joins the
 * sections into pages. The table is made once, at the first call of CalibrationPages, and is only
 * read afterwards. Nothing here calls the device: the descriptors carry function pointers that the
 * section machine's page calls later. Most initialisers are positional lists of ints and strings,
 * so a change in a struct's field order has to be followed in the page entries.
 */
#include "gaugecal/gauge_pages.h"

#include <cstdio>

#include "gaugecal/section_calls.h"
#include "helmark/helmark.h"

namespace gaugecal {

namespace {

// Export pairs and setters by the library's names.
#define POINTS(fn) Indexed("HLMK_" #fn, &HLMK_##fn, "HLMK_" #fn "Save", &HLMK_##fn##Save)
// The name and the address come from the same token, so the text shown for an export cannot drift
// from the function called. BACKLIGHT(FuelGauge) yields "HLMK_FuelGaugeCalibrateBackLight" with
// that function, and the same pair with Save at the end.
#define BACKLIGHT(word) \
  Plain("HLMK_" #word "CalibrateBackLight", &HLMK_##word##CalibrateBackLight, \
        "HLMK_" #word "CalibrateBackLightSave", &HLMK_##word##CalibrateBackLightSave)
// The setter is a template argument of LiveU8, so a library function whose value parameter is not
// uint8_t fails to compile here. The wrapper gives all setters the one LiveFn shape, which takes
// an int.
#define LIVE_BACKLIGHT(word) LiveSetter{LiveKind::Backlight, "HLMK_Set" #word "Backlight", &LiveU8<HLMK_Set##word##Backlight>}
// The position is cut to 16 bits without a range check; the sliders using it end at 31680 or
// below, so nothing is lost.
#define LIVE16(fn) LiveSetter{LiveKind::Unsigned16, "HLMK_" #fn, &LiveU16<HLMK_##fn>}
// Same as LIVE16 up to position 32767; above that the value would turn negative, 40000 becoming
// -25536. The sliders using it end at 4095. The choice follows the parameter type of the library's
// setter.
#define LIVES16(fn) LiveSetter{LiveKind::Signed16, "HLMK_" #fn, &LiveS16<HLMK_##fn>}
// A section with this setter sends nothing while its slider moves, and Pointer gives it no start
// action either.
#define NO_LIVE LiveSetter{}
// Expands to two initialisers, modeName and mode, and so only fits at that place in a
// CalibrationPage list.
#define MODE(word) "HLMK_Set" #word "Mode", &HLMK_Set##word##Mode
// Expands to four initialisers in the field order enterName, enter, quitName, quit. Both functions
// have the same type, so swapping the pairs would compile and make the page leave calibrate mode
// where it should enter it.
#define ENTER_QUIT(word) \
  "HLMK_" #word "EnterCalibrateMode", &HLMK_##word##EnterCalibrateMode, "HLMK_" #word "QuitCalibrateMode", \
      &HLMK_##word##QuitCalibrateMode

// For sections whose calibrate export takes the point index. The step pointer stays null, as do
// the section's own enter and quit exports, because calibrate mode normally belongs to the page.
SectionExports Indexed(const char* name, PointFn point, const char* saveName, StepFn save) {
  SectionExports e;
  e.pointName = name;
  e.point = point;
  e.saveName = saveName;
  e.save = save;
  return e;
}

// For backlight sections, whose calibrate export takes no point index: step is filled and point
// stays null. This suits a section with a single point, since the call cannot tell one point from
// another.
SectionExports Plain(const char* name, StepFn step, const char* saveName, StepFn save) {
  SectionExports e;
  e.stepName = name;
  e.step = step;
  e.saveName = saveName;
  e.save = save;
  return e;
}

// Starts with a blank because Success appends it directly to the name: Success("Roll") gives "The
// Roll calibration success." and the rest of the sentence.
constexpr const char* kSuccessTail = " calibration success.Please click the OK button to complete the calibration";

std::string Success(const std::string& what) { return "The " + what + kSuccessTail; }

// Texts of a backlight section.
struct BacklightTexts {
  // The idle text comes first here but last in Texts below; the fields are all strings, so a list
  // written in the other order would compile and show the wrong prompts.
  std::string idle;
  std::string first;
  std::string save;
  std::string success;
  // Left empty, the section shows the idle text again when it returns to idle, through
  // ReturnIdlePrompt. Only the EOTPG page fills it.
  std::string returnIdle = {};
};

// Page-specific controls of a backlight section.
struct BacklightPlace {
  // The defaults are the values shared by most pages. A page that changes this id must also use
  // the new one in the lock lists of its other sections, as the AirSpeed page does with 1500 and
  // the altimeter page with 1447.
  int start = 1444;
  int set = 1548;
  // The Start buttons of other sections on the page, never this section's own, which must stay
  // usable to step the wizard on.
  std::vector<int> locks;
  bool valuePage = false;  // altimeter, attitude, compass: slider stays enabled at the save prompt
  const char* caption = "Back Light Maximun";
  int group = kBacklightGroup;
  const char* sliderLabel = "Back Light Maximun:";
  // The last value sent that the page assumes right after its creation. Four of the first pages
  // and VOR 1 set it to 0.
  int cacheStart = 1;
};

// Builds the one-point backlight section each page opens with. With one prompt the steps are 0
// idle, 1 the point, 2 the save and 3 the success text; a failure goes to step 10.
SectionDescriptor Backlight(const BacklightPlace& place, const BacklightTexts& texts, SectionExports exports,
                            LiveSetter live) {
  SectionDescriptor d;
  d.caption = place.caption;
  d.group = place.group;
  d.start = place.start;
  d.prompt = kBacklightPrompt;
  d.slider = kBacklightSlider;
  d.edit = kBacklightEdit;
  d.set = place.set;
  // The setter sends a single byte, so 255 is the largest position that survives the & 0xFF
  // unchanged; 256 would go out as 0. The typing limit of three digits fits the same range, though
  // it still admits numbers such as 999.
  d.sliderMax = 255;
  d.sliderStart = 255;
  d.editLimit = 3;
  d.digitsOnly = true;
  d.sliderLabel = place.sliderLabel;
  d.idlePrompt = texts.idle;
  d.returnIdlePrompt = texts.returnIdle;
  // The size of this list is the section's point count, so a second prompt would add a second Next
  // and call the export without an index twice.
  d.pointPrompts = {texts.first};
  d.savePrompt = texts.save;
  d.successText = texts.success;
  d.errorStep = kValueErrorStep;
  d.status3Text = kFlashText;
  // Forgetting the last value makes the next refresh send the slider's position even if the slider
  // has not moved since the last send.
  d.startAction = StartAction::ForgetBacklight;
  d.sliderAtSave = place.valuePage;
  d.locks = place.locks;
  d.exports = exports;
  d.live = live;
  d.cacheStart = place.cacheStart;
  return d;
}

// Controls of a pointer or input section.
struct Controls {
  // The initialisers are positional and, after the caption, all int. The order is Start, prompt,
  // slider, slider maximum, edit box, typing limit, Set, so the two numbers that are not control
  // ids sit between the ids, and an exchanged pair goes unnoticed by the compiler.
  const char* caption;
  int start, prompt, slider, sliderMax, edit, editLimit, set;
};

// The number of entries in points decides how many times Next is pressed and which indices are
// sent, so adding or removing a prompt changes the calls to the device and not just the texts.
struct Texts {
  std::vector<std::string> points;
  std::string save;
  std::string success;
  std::string idle;
};

// Copies what Pointer and Value sections have in common. The group id, digitsOnly, the slider's
// start position and its label keep the descriptor's defaults; the error step, status-3 text,
// start action and save behaviour are left for the caller to set.
SectionDescriptor WithControls(const Controls& c, const Texts& t, std::vector<int> locks, SectionExports exports,
                               LiveSetter live, int cacheStart) {
  SectionDescriptor d;
  d.caption = c.caption;
  d.start = c.start;
  d.prompt = c.prompt;
  d.slider = c.slider;
  d.sliderMax = c.sliderMax;
  d.edit = c.edit;
  d.editLimit = c.editLimit;
  d.set = c.set;
  d.pointPrompts = t.points;
  d.savePrompt = t.save;
  d.successText = t.success;
  d.idlePrompt = t.idle;
  // The list was passed by value and is not used again here, so it is moved; the callers move
  // theirs in for the same reason.
  d.locks = std::move(locks);
  d.exports = exports;
  d.live = live;
  d.cacheStart = cacheStart;
  return d;
}

// Every section of the engine and navigation pages and of the heading, turn
// coordinator and vertical speed pages: status 3 is RANGE, error step 20,
// the slider's position sent at the start where there is a setter.
SectionDescriptor Pointer(const Controls& c, const Texts& t, std::vector<int> locks, SectionExports exports,
                          LiveSetter live, int cacheStart = 1) {
  SectionDescriptor d = WithControls(c, t, std::move(locks), exports, live, cacheStart);
  // Step 20 lies above every step these sections reach. The airspeed pointer has 11 points and
  // ends at step 13, so an error step of 10 would share its number with the tenth point.
  d.errorStep = kPointerErrorStep;
  d.status3Text = kRangeText;
  // SendSlider goes through the live setter, so a section without one, such as ASPECT on the VOR
  // pages, must not ask for it.
  d.startAction = live.kind == LiveKind::None ? StartAction::None : StartAction::SendSlider;
  d.sliderAtSave = false;
  return d;
}

// The pointer sections of the altimeter, attitude and compass pages: status
// 3 is FLASH, nothing sent at the start, the slider stays enabled at the
// save prompt, the edit box starts with "0".
SectionDescriptor Value(const Controls& c, const Texts& t, std::vector<int> locks, SectionExports exports,
                        LiveSetter live, int errorStep = kValueErrorStep) {
  // The fixed 0 is the last value sent after the page's creation; unlike Pointer, this builder
  // gives the caller no say in it.
  SectionDescriptor d = WithControls(c, t, std::move(locks), exports, live, 0);
  // The default of 10 suits sections with one point, which end at step 3. A section with eight or
  // more points has to pass the pointer error step, because its own steps, n + 2 at most, would
  // reach 10.
  d.errorStep = errorStep;
  d.status3Text = kFlashText;
  d.startAction = StartAction::None;
  d.sliderAtSave = true;
  // A slider id of 0 means the section has no edit box either, so the Pressure section gets an
  // empty text.
  d.editStart = d.slider != 0 ? "0" : "";
  return d;
}

// "<stem><point>" for each point; the first one ends with a blank.
std::vector<std::string> Prompts(const std::string& stem, const std::vector<std::string>& points) {
  std::vector<std::string> out;
  // The points {"0", "26"} give "... to 0 " with a blank at the end and "... to 26" without one.
  // An empty list gives no prompts, and so a section without points.
  for (size_t i = 0; i < points.size(); ++i) out.push_back(stem + points[i] + (i == 0 ? " " : ""));
  return out;
}

// These strings are constructed at program start, and Build copies from them. CalibrationPages
// must therefore not be called for the first time from the static initialisation of another source
// file, which may run earlier.
const std::string kNextSelected = "Press'Next'after the correct value selected ";
const std::string kSaveBeforeFinish = "Press'Save' before finish";
const std::string kSaveToSave = "Press 'Save' to save";

// Each page is assembled in a block of its own, so the names p and place start fresh with their
// defaults, and the finished page is moved into the list. The order of the blocks is the order
// callers see; the block numbers do not rise along it.
std::vector<CalibrationPage> Build() {
  std::vector<CalibrationPage> pages;

  // ---- AirSpeed (186) ----
  {
    // The empty braces at the end stand for the sections, which are added below; the layout and
    // the two flags after them take their defaults unless the page sets them.
    CalibrationPage p{1007, 186, "AirspeedCalibrationPage", "AirSpeed", "AirspeedGauge", MODE(AirspeedGauge),
                      ENTER_QUIT(AirspeedGauge), {}};
    BacklightPlace place;
    place.start = 1500;
    place.set = 1550;
    // 1368 is the Start button of the pointer section below, whose own list names 1500 in return,
    // so the two wizards cannot run at once.
    place.locks = {1368};
    place.sliderLabel = "Back Light maximum:";
    place.cacheStart = 0;
    p.sections.push_back(Backlight(place,
                                   {"Press'Start' for AIRSPEED guage light calibration", kNextSelected,
                                    kSaveBeforeFinish, Success("AirSpeed gauge light")},
                                   BACKLIGHT(AirspeedGauge), LIVE_BACKLIGHT(AirspeedGauge)));
    // The eleven prompts go from 0 to 200 in steps of 20, but the device receives the index, not
    // the speed: the first Next sends 0, the one at "60" sends 3 and the last sends 10. Step 12
    // then waits for Save.
    SectionDescriptor s = Pointer({"AirSpeed Value", 1368, 1487, 1490, 3840, 1493, 4, 1494},
                                  {Prompts("Press 'Next' after set the 'AIRSPEED POINTER' to ",
                                           {"0", "20", "40", "60", "80", "100", "120", "140", "160", "180", "200"}),
                                   "Press 'Save' to save ", Success("AirSpeedGauge"),
                                   "Press 'Start' for AIRSPEED guage calibration"},
                                  {1500}, POINTS(AirspeedGaugeCalibratePointer), LIVE16(SetAirspeedGaugePointer), 0);
    // Pointer leaves the edit box's starting text empty; this page wants the "0" that Value gives
    // its sections, so it is set on a named copy before the push.
    s.editStart = "0";
    p.sections.push_back(s);
    p.swallowsEnterEscape = true;
    pages.push_back(std::move(p));
  }

  // ---- Altimeter (187) ----
  {
    CalibrationPage p{1008, 187, "AltimeterCalibrationPage", "Altimeter", "AltimeterGauge", MODE(AltimeterGauge),
                      ENTER_QUIT(AltimeterGauge), {}};
    BacklightPlace place;
    place.start = 1447;
    // The five sections of this page exclude one another: each list holds the other four Start
    // buttons out of 1447, 1368, 1498, 1502 and 1604. A new section needs its button added to all
    // of them.
    place.locks = {1368, 1498, 1502, 1604};
    place.valuePage = true;
    place.sliderLabel = "Back Light maximum:";
    place.cacheStart = 0;
    p.sections.push_back(Backlight(place,
                                   {"Press'Start'for ALTIMETER guage light calibration",
                                    "Press'Next'after the correct value selected", kSaveBeforeFinish,
                                    Success("Altimeter gauge light")},
                                   BACKLIGHT(AltimeterGauge), LIVE_BACKLIGHT(AltimeterGauge)));
    // One point is enough here, so Next sends index 0 once and the error step stays at 10. The two
    // pointer sections that follow differ only in ids, texts and exports.
    p.sections.push_back(Value({"Hundred Pointer", 1368, 1496, 1527, 2240, 1526, 4, 1497},
                               {{"Press 'Next' after set the '100 POINTER' of ALTIMETER to 0"}, kSaveBeforeFinish,
                                Success("100Pointer"), "Press 'Start' for the '100 POINTER' of ALTIMETER calibration"},
                               {1447, 1498, 1502, 1604}, POINTS(AltimeterGaugeCalibrate100Pointer),
                               LIVE16(SetAltimeterGauge100Pointer)));
    p.sections.push_back(Value({"Thousand Pointer", 1498, 1529, 1534, 2240, 1533, 4, 1499},
                               {{"Press 'Next' after set the '1000 POINTER' of ALTIMETER to 0"}, kSaveBeforeFinish,
                                Success("1000Pointer"), "Press 'Start' for the '1000 POINTER' of ALTIMETER calibration"},
                               {1447, 1368, 1502, 1604}, POINTS(AltimeterGaugeCalibrate1000Pointer),
                               LIVE16(SetAltimeterGauge1000Pointer)));
    p.sections.push_back(Value({"Myriad Pointer", 1502, 1536, 1504, 2240, 1501, 4, 1503},
                               {{"Press 'Next' after set the '10000 POINTER' of ALTIMETER to 0"}, kSaveBeforeFinish,
                                Success("10000Pointer"),
                                "Press 'Start' for the '10000 POINTER' of ALTIMETER calibration"},
                               {1447, 1498, 1368, 1604}, POINTS(AltimeterGaugeCalibrate10000Pointer),
                               LIVE16(SetAltimeterGauge10000Pointer)));
    std::vector<std::string> pressure;
    // Gives sixteen prompts from 28.0 to 31.0. Each value is computed from i and not by repeated
    // adding, so rounding errors do not pile up; i = 9 prints 29.8. The text with its terminator
    // takes 44 bytes of the 64.
    for (int i = 0; i < 16; ++i) {
      char text[64];
      std::snprintf(text, sizeof text, "Press 'Next' after set the pressure to %.1f", 28.0 + 0.2 * i);
      pressure.push_back(text);
    }
    // The zeros say that this section has no slider, edit box or Set button; only Next and Save
    // are used. Sixteen points end at step 18, so error step 20 is passed: with 10, a failure
    // would share its number with the point at 29.8.
    p.sections.push_back(Value({"Pressure", 1604, 1607, 0, 0, 0, 0, 0},
                               {pressure, kSaveBeforeFinish, Success("Pressure"),
                                "Press 'Start' for the Pressure calibration"},
                               {1447, 1498, 1368, 1502}, POINTS(AltimeterGaugeCalibrateAirPressure), NO_LIVE,
                               kPointerErrorStep));
    p.layout = PageLayout::Scroll;
    p.swallowsEnterEscape = true;
    pages.push_back(std::move(p));
  }

  // ---- Attitude (188) ----
  {
    CalibrationPage p{1009, 188, "AttitudeCalibrationPage", "Attitude", "AttitudeGauge", MODE(AttitudeGauge),
                      ENTER_QUIT(AttitudeGauge), {}};
    BacklightPlace place;
    // These are the Start buttons of the roll and pitch sections; this section keeps the default
    // 1444, which both of them list in turn.
    place.locks = {1512, 1521};
    place.valuePage = true;
    place.cacheStart = 0;
    // Kept in a variable, not pushed directly, because the exports for its own calibrate mode have
    // to be added first.
    SectionDescriptor backlight = Backlight(place,
                                            {"Press'Start' for ATITUDE guage light calibration",
                                             "Press'Next'after the correct value selected", kSaveBeforeFinish,
                                             Success("Attitude gauge light")},
                                            BACKLIGHT(AttitudeGauge), LIVE_BACKLIGHT(AttitudeGauge));
    // The attitude's backlight enters calibrate mode itself and leaves it
    // whenever it returns to idle.
    backlight.ownCalibrateMode = true;
    // The same two functions the page itself carries in its enter and quit fields. They must be
    // repeated here because the section's calls use only the section's exports, and BACKLIGHT
    // fills none for the mode; without them the enter call would answer 87.
    backlight.exports.enterName = "HLMK_AttitudeGaugeEnterCalibrateMode";
    backlight.exports.enter = &HLMK_AttitudeGaugeEnterCalibrateMode;
    backlight.exports.quitName = "HLMK_AttitudeGaugeQuitCalibrateMode";
    backlight.exports.quit = &HLMK_AttitudeGaugeQuitCalibrateMode;
    p.sections.push_back(backlight);
    p.sections.push_back(Value({"Roll Zero", 1512, 1506, 1510, 6581, 1511, 3, 1513},
                               {{"Press'Next'after the correct value selected"}, kSaveBeforeFinish, Success("Roll"),
                                "Press 'Start' for the 'ROLL 0' calibration"},
                               {1444, 1521}, POINTS(AttitudeGaugeCalibrateRoll), LIVE16(SetAttitudeGaugeRoll)));
    // Thirteen points from -30 to 30 in steps of 5: the k-th Next sends index k - 1 for the angle
    // -30 + 5 * (k - 1), so index 6 is the level position. Step 10 is the point at 15, which is
    // why error step 20 is passed. The beginnings of the prompts are not all alike, so Prompts
    // cannot build them.
    p.sections.push_back(Value({"Pitch", 1521, 1515, 1520, 1096, 1519, 4, 1522},
                               {{"Press'Next' after set the 'PITCH INDICATOR' to -30",
                                 "Press'Next' after set the 'PITCH INDICATOR' to -25",
                                 "Press'Next' after set the 'PITCH INDICATOR' to -20",
                                 "Press'Next' after set the 'PITCH INDICATOR' to -15",
                                 "Press'Next' after set the 'PITCH INDICATOR' to -10",
                                 "Press'Next' after set the 'PITCH INDICATOR' to -5",
                                 "Press'Next'after set the 'PITCH INDICATOR' to 0",
                                 "Press'Next' after set the 'PITCH INDICATOR' to 5",
                                 "Press'Next after set the 'PITCH INDICATOR' to 10",
                                 "Press'Next' after set the 'PITCH INDICATOR' to 15",
                                 "Press'Next' after set the 'PITCH INDICATOR' to 20",
                                 "Press'Next' after set the 'PITCH INDICATOR' to 25",
                                 "Press'Next' after set the 'PITCH INDICATOR' to 30"},
                                "Press'Save' to save", Success("Pitch"),
                                "Press 'Start' for the 'PITCH INDICATOR' calibration"},
                               {1444, 1512}, POINTS(AttitudeGaugeCalibratePitch), LIVE16(SetAttitudeGaugePitch),
                               kPointerErrorStep));
    p.layout = PageLayout::Formula;
    p.swallowsEnterEscape = true;
    pages.push_back(std::move(p));
  }

  // ---- Compass (189) ----
  {
    CalibrationPage p{1010, 189, "CompassCalibrationPage", "Compass", "CompassGauge", MODE(CompassGauge),
                      ENTER_QUIT(CompassGauge), {}};
    BacklightPlace place;
    place.set = 1550;
    place.locks = {1368};
    place.valuePage = true;
    place.sliderLabel = "Back Light :";
    place.cacheStart = 0;
    p.sections.push_back(Backlight(place,
                                   {"Press 'Start' for the COMPASS guage light calibration",
                                    "Press 'Next' after the correct value selected", "Press 'Save' before finish",
                                    Success("Compass gauge light")},
                                   BACKLIGHT(CompassGauge), LIVE_BACKLIGHT(CompassGauge)));
    // The slider runs to 31680, so the typing limit is five digits where the other pointers have
    // three or four. The maximum still fits the unsigned 16-bit setter.
    p.sections.push_back(Value({"Compass", 1368, 1542, 1547, 31680, 1546, 5, 1540},
                               {{"Press 'Next' after the correct value selected"}, "Press 'Save' before finish",
                                Success("CompassGauge"), "Press 'Start' for the COMPASS calibration"},
                               {1444}, POINTS(CompassGaugeCalibratePointer), LIVE16(SetCompassGaugePointer)));
    p.layout = PageLayout::Formula;
    p.swallowsEnterEscape = true;
    pages.push_back(std::move(p));
  }

  // ---- VerticalSpeed (208) ----
  {
    CalibrationPage p{1021, 208, "VerticalSpeedCalibrationPage", "VerticalSpeed", "VerticalSpeedGauge",
                      MODE(VerticalSpeedGauge), ENTER_QUIT(VerticalSpeedGauge), {}};
    BacklightPlace place;
    place.locks = {1883};
    place.caption = "BackLight";
    // This page's group box has its own id; the prompt, edit box and slider of the backlight keep
    // the common ids that Backlight fills in.
    place.group = 1885;
    p.sections.push_back(Backlight(place,
                                   {"Press 'Start' for Vertical Speed guage light calibration", kNextSelected,
                                    kSaveBeforeFinish, Success("Vertical Speed gauge light")},
                                   BACKLIGHT(VerticalSpeedGauge), LIVE_BACKLIGHT(VerticalSpeedGauge)));
    p.sections.push_back(Pointer({"Vertical Speed", 1883, 1878, 1882, 4095, 1881, 4, 1884},
                                 {{"Press 'Next' after set the 'Vertical Speed POINTER' to 0 "}, kSaveToSave,
                                  Success("Vertical Speed Gauge"), "Press 'Start' for Vertical Speed guage calibration"},
                                 {1444}, POINTS(CalibrateVerticalSpeedGaugePointer),
                                 LIVE16(SetVerticalSpeedGaugePointer)));
    pages.push_back(std::move(p));
  }

  // ---- EOTPG (209) ----
  {
    CalibrationPage p{1014, 209, "EOTPGCalibrationPage", "EOTPG", "TempPressureGauge", MODE(TempPressureGauge),
                      ENTER_QUIT(TempPressureGauge), {}};
    BacklightPlace place;
    place.locks = {1890, 1899};
    // The fifth text differs from the first only by the blank after "Press". The section therefore
    // shows one wording when the page opens and the other once it has returned to idle.
    p.sections.push_back(Backlight(place,
                                   {"Press 'Start' for BackLight guage light calibration", kNextSelected,
                                    kSaveBeforeFinish, Success("BackLight gauge light"),
                                    "Press'Start' for BackLight guage light calibration"},
                                   BACKLIGHT(TempPressureGauge), LIVE_BACKLIGHT(TempPressureGauge)));
    // Two points, so the calls carry index 0 for 75 and 1 for 245, and Save is made at step 3. The
    // prompts are the device's reference marks and are never sent as numbers.
    p.sections.push_back(Pointer({"Temperature", 1890, 1886, 1892, 4095, 1889, 4, 1891},
                                 {{"Press 'Next' after set the 'Temperature POINTER' to 75 ",
                                   "Press 'Next' after set the 'Temperature POINTER' to 245"},
                                  kSaveToSave, Success("Temperature"), "Press 'Start' for Temperature guage calibration"},
                                 {1444, 1899}, POINTS(CalibrateTempPressureGaugeTemperaturePointer),
                                 LIVE16(SetTempPressureGaugeTemperaturePointer)));
    // The marks are unevenly spaced, so the position in the list is all that ties a prompt to its
    // index: 60 goes with index 2 and 115 with index 4. Reordering the list would store points
    // under the wrong marks.
    p.sections.push_back(Pointer({"Press", 1899, 1894, 1898, 4095, 1897, 4, 1900},
                                 {Prompts("Press 'Next' after set the 'Press POINTER' to ", {"0", "20", "60", "100", "115"}),
                                  kSaveToSave, Success("Press"), "Press 'Start' for TempPressure guage calibration"},
                                 {1444, 1890}, POINTS(CalibrateTempPressureGaugePressurePointer),
                                 LIVE16(SetTempPressureGaugePressurePointer)));
    pages.push_back(std::move(p));
  }

  // ---- RPM (210) ----
  {
    CalibrationPage p{1022, 210, "TachoCalibrationPage", "RPM", "TachmeterGauge", MODE(TachmeterGauge),
                      ENTER_QUIT(TachmeterGauge), {}};
    BacklightPlace place;
    place.locks = {1906};
    p.sections.push_back(Backlight(place,
                                   {"Press 'Start' for Tacho Indicator guage light calibration", kNextSelected,
                                    kSaveBeforeFinish, Success("Tacho Indicator gauge light")},
                                   BACKLIGHT(TachmeterGauge), LIVE_BACKLIGHT(TachmeterGauge)));
    // The prompts name the two ends of the scale instead of values; FIRST is sent as index 0 and
    // LAST as index 1.
    p.sections.push_back(Pointer({"RPM", 1906, 1902, 2020, 4095, 1905, 4, 1907},
                                 {Prompts("Press 'Next' after set the 'Tacho POINTER' to ", {"FIRST", "LAST"}),
                                  kSaveToSave, Success("Tacho"), "Press 'Start' for Tacho guage calibration"},
                                 {1444}, POINTS(CalibrateTachmeterGaugePointer), LIVE16(SetTachmeterGaugePointer)));
    pages.push_back(std::move(p));
  }

  // ---- POVAm (211) ----
  {
    CalibrationPage p{1015, 211, "POVAmCalibrationPage", "POVAm", "PullAmmeterGauge", MODE(PullAmmeterGauge),
                      ENTER_QUIT(PullAmmeterGauge), {}};
    BacklightPlace place;
    place.locks = {1913, 1921};
    p.sections.push_back(Backlight(place,
                                   {"Press 'Start' for POVAm guage light calibration", kNextSelected,
                                    kSaveBeforeFinish, Success("POVAm light")},
                                   BACKLIGHT(PullAmmeterGauge), LIVE_BACKLIGHT(PullAmmeterGauge)));
    p.sections.push_back(Pointer({"VAC", 1913, 1909, 1915, 4095, 1912, 4, 1914},
                                 {Prompts("Press 'Next' after set the 'Pull POINTER' to ", {"3", "7"}),
                                  "Press 'Save' to save ", Success("SuctionGauge"),
                                  "Press 'Start' for PullAmmeter guage calibration"},
                                 {1444, 1921}, POINTS(CalibratePullAmmeterGaugeSuctionPointer),
                                 LIVE16(SetPullAmmeterGaugeSuctionPointer)));
    // The -60 and +60 are marks on the dial. What the live setter sends is the slider's position
    // from 0 to 4095, so the unsigned 16-bit form is enough despite the negative mark.
    p.sections.push_back(Pointer({"AMP", 1921, 1917, 1923, 4095, 1920, 4, 1922},
                                 {Prompts("Press 'Next' after set the 'Pull POINTER' to ", {"-60", "+60"}),
                                  "Press 'Save' to save ", Success("AmmeterGauge"),
                                  "Press 'Start' for PullAmmeter guage calibration"},
                                 {1444, 1913}, POINTS(CalibratePullAmmeterGaugeAmmeterPointer),
                                 LIVE16(SetPullAmmeterGaugeAmmeterPointer)));
    pages.push_back(std::move(p));
  }

  // The VOR pages' ASPECT, CDI and STATUS sections.
  const std::vector<std::string> aspect =
      Prompts("Press 'Next' after set the 'ASPECT POINTER' to ",
              {"N", "3", "6", "E", "12", "15", "S", "21", "24", "W", "30", "33"});
  // The texts are built once and used by both VOR pages. Each section copies them into its
  // descriptor, so the pages hold no reference to these locals after Build returns. Twelve points
  // use the indices 0 to 11, E being index 3.
  const Texts aspectTexts{aspect, kSaveToSave, Success("ASPECT Gauge"), "Press 'Start' for ASPECT guage calibration"};
  const Texts cdiTexts{Prompts("Press 'Next' after set the 'CDI POINTER' to ", {"FIRST", "LAST"}), kSaveToSave,
                       Success("CDI Gauge"), "Press 'Start' for CDI guage calibration"};
  // The first and only prompt carries its closing blank by hand, as Prompts is not used for it.
  const Texts statusTexts{{"Press 'Next' after set the 'Status POINTER' to you want "}, kSaveToSave,
                          Success("Status Gauge"), "Press 'Start' for VOR STATUS guage calibration"};

  // ---- VOR 2 (212) ----
  {
    // Shares many control ids with the VOR 1 page. That works because the ids belong to a dialog
    // and the two pages have different ones, 212 and 216.
    CalibrationPage p{1019, 212, "Vor2CalibrationPage", "VOR 2", "Vor2IndicatorGauge", MODE(Vor2IndicatorGauge),
                      ENTER_QUIT(Vor2IndicatorGauge), {}};
    BacklightPlace place;
    place.locks = {1961, 1968};
    p.sections.push_back(Backlight(place,
                                   {"Press'Start' for Vor2 Indicator guage light calibration", kNextSelected,
                                    kSaveBeforeFinish, Success("Vor2 Indicator gauge light")},
                                   BACKLIGHT(Vor2IndicatorGauge), LIVE_BACKLIGHT(Vor2IndicatorGauge)));
    // The section has a slider and an edit box but no setter: moving the slider only rewrites the
    // edit box, and Start sends no position.
    p.sections.push_back(Pointer({"ASPECT", 1961, 1957, 1963, 4095, 1960, 4, 1962}, aspectTexts, {1444, 1968},
                                 POINTS(CalibrateVor2IndicatorGaugePotential), NO_LIVE));
    p.sections.push_back(Pointer({"CDI", 1968, 1965, 1971, 4095, 1970, 4, 1969}, cdiTexts, {1444, 1961},
                                 POINTS(CalibrateVor2IndicatorGaugeNavPointer),
                                 LIVE16(SetVor2IndicatorGaugeNavPointer)));
    // The 0 at the end replaces Pointer's default of 1 as the last value sent; the other sections
    // of this page keep 1.
    p.sections.push_back(Pointer({"VOR STATUS", 2168, 1536, 2170, 4095, 2167, 4, 2169}, statusTexts,
                                 {1444, 1961, 1968}, POINTS(CalibrateVor2IndicatorGaugeStatusPointer),
                                 LIVE16(SetVor2IndicatorGaugeStatusPointer), 0));
    pages.push_back(std::move(p));
  }

  // ---- Heading (213) ----
  {
    CalibrationPage p{1017, 213, "HeadingCalibrationPage", "Heading", "HeadingIndicatorGauge",
                      MODE(HeadingIndicatorGauge), ENTER_QUIT(HeadingIndicatorGauge), {}};
    BacklightPlace place;
    place.locks = {1944};
    p.sections.push_back(Backlight(place,
                                   {"Press 'Start' for heading guage light calibration", kNextSelected,
                                    kSaveBeforeFinish, Success("heading gauge light")},
                                   BACKLIGHT(HeadingIndicatorGauge), LIVE_BACKLIGHT(HeadingIndicatorGauge)));
    // A single reference point, N, fixes the pointer: one Next sends index 0 and the next press
    // saves. The Bug section works the same way with its own exports.
    p.sections.push_back(Pointer({"Gyro", 1944, 1941, 1947, 4095, 1946, 4, 1945},
                                 {{"Press 'Next' after set the 'HEAD POINTER' to N "}, kSaveToSave,
                                  Success("HEAD Gauge"), "Press 'Start' for HEAD guage calibration"},
                                 {1444, 1951}, POINTS(CalibrateHeadingIndicatorGaugeHeadingGyroPointer),
                                 LIVE16(SetHeadingIndicatorGaugeHeadingGyroPointer)));
    p.sections.push_back(Pointer({"Bug", 1951, 1949, 1953, 4095, 1955, 4, 1952},
                                 {{"Press 'Next' after set the 'BUG POINTER' to UP "}, kSaveToSave,
                                  Success("BUG Gauge"), "Press 'Start' for BUG guage calibration"},
                                 {1444, 1944}, POINTS(CalibrateHeadingIndicatorGaugeAutoPilotHeadingBugPointer),
                                 LIVE16(SetHeadingIndicatorGaugeAutoPilotHeadingBugPointer)));
    pages.push_back(std::move(p));
  }

  // ---- ADF (214) ----
  {
    CalibrationPage p{1020, 214, "ADFCalibrationPage", "ADF", "AdfIndicatorGauge", MODE(AdfIndicatorGauge),
                      ENTER_QUIT(AdfIndicatorGauge), {}};
    BacklightPlace place;
    // 1952 is the Start button of the ADF section here, while on the heading page the same number
    // is the Set button of the Bug section. Ids must be looked up per page and not copied between
    // pages.
    place.locks = {1952};
    p.sections.push_back(Backlight(place,
                                   {"Press'Start' for ADF guage light calibration",
                                    "Press 'Next' after the correct value selected ", kSaveBeforeFinish,
                                    Success("ADF gauge light")},
                                   BACKLIGHT(AdfIndicatorGauge), LIVE_BACKLIGHT(AdfIndicatorGauge)));
    p.sections.push_back(Pointer({"ADF", 1952, 1949, 1955, 4095, 1954, 4, 1953},
                                 {{"Press 'Next' after set the 'ADF POINTER' to E "}, kSaveToSave,
                                  Success("ADFGauge"), "Press 'Start' for ADF guage calibration"},
                                 {1444}, POINTS(CalibrateAdfIndicatorGaugePointer), LIVE16(SetAdfIndicatorGaugePointer)));
    pages.push_back(std::move(p));
  }

  // ---- CVAI: the clock (215) ----
  {
    CalibrationPage p{1011, 215, "ClockCalibrationPage", "CVAI", "DigitalClock", MODE(DigitalClock),
                      ENTER_QUIT(DigitalClock), {}};
    // The clock has nothing but a backlight, so the place keeps all its defaults and the lock list
    // stays empty.
    BacklightPlace place;
    p.sections.push_back(Backlight(place,
                                   {"Press'Start' for Clock guage light calibration", kNextSelected,
                                    kSaveBeforeFinish, Success("Clock gauge light")},
                                   BACKLIGHT(DigitalClock), LIVE_BACKLIGHT(DigitalClock)));
    pages.push_back(std::move(p));
  }

  // ---- VOR 1 (216) ----
  {
    CalibrationPage p{1018, 216, "Vor1CalibrationPage", "VOR 1", "Vor1IndicatorGauge", MODE(Vor1IndicatorGauge),
                      ENTER_QUIT(Vor1IndicatorGauge), {}};
    BacklightPlace place;
    place.locks = {1961, 1968, 1527, 2168};
    // Every section of this page starts with 0 as its last value sent; the pointer sections below
    // pass it as the final argument.
    place.cacheStart = 0;
    p.sections.push_back(Backlight(place,
                                   {"Press'Start' for Vor1 Indicator guage light calibration", kNextSelected,
                                    kSaveBeforeFinish, Success("Vor1 Indicator gauge light")},
                                   BACKLIGHT(Vor1IndicatorGauge), LIVE_BACKLIGHT(Vor1IndicatorGauge)));
    // The explicit 0 has no setter to act on in this section, since it is built with NO_LIVE.
    p.sections.push_back(Pointer({"ASPECT", 1961, 1957, 1963, 4095, 1960, 4, 1962}, aspectTexts,
                                 {1444, 1968, 1527, 2168}, POINTS(CalibrateVor1IndicatorGaugePotential), NO_LIVE, 0));
    p.sections.push_back(Pointer({"CDI", 1968, 1965, 1971, 4095, 1970, 4, 1969}, cdiTexts, {1444, 1961, 1527},
                                 POINTS(CalibrateVor1IndicatorGaugeNavPointer),
                                 LIVE16(SetVor1IndicatorGaugeNavPointer), 0));
    // This section exists only on the VOR 1 page. Its Start button is 1527, which is a slider on
    // the altimeter page.
    p.sections.push_back(Pointer({"SLOPE", 1527, 1523, 1526, 4095, 1529, 4, 1528},
                                 {Prompts("Press 'Next' after set the 'Gs POINTER' to ", {"FIRST", "LAST"}), kSaveToSave,
                                  Success("Gs Gauge"), "Press 'Start' for SLOPE guage calibration"},
                                 {1444, 1961, 1968, 2168}, POINTS(CalibrateVor1IndicatorGaugeGsPointer),
                                 LIVE16(SetVor1IndicatorGaugeGsPointer), 0));
    p.sections.push_back(Pointer({"VOR  STATUS", 2168, 1536, 2170, 4095, 2167, 4, 2169}, statusTexts,
                                 {1444, 1961, 1968, 1527}, POINTS(CalibrateVor1IndicatorGaugeStatusPointer),
                                 LIVE16(SetVor1IndicatorGaugeStatusPointer), 0));
    // Only this page sets the flag; the others draw their static texts with a background.
    p.transparentStatics = true;
    pages.push_back(std::move(p));
  }

  // ---- FuelGauge (217) ----
  {
    CalibrationPage p{1012, 217, "FuelGaugeCalibrationPage", "FuelGauge", "FuelGauge", MODE(FuelGauge),
                      ENTER_QUIT(FuelGauge), {}};
    BacklightPlace place;
    place.locks = {1930, 1937};
    p.sections.push_back(Backlight(place,
                                   {"Press 'Start' for Fuel Gauge light calibration", kNextSelected,
                                    kSaveBeforeFinish, Success("Fuel Gauge light")},
                                   BACKLIGHT(FuelGauge), LIVE_BACKLIGHT(FuelGauge)));
    // LEFT and RIGHT have the same two marks, 0 and 26, and lock each other and the backlight.
    // They differ in their exports, so a wrong stem here would calibrate the other pointer under
    // correct texts.
    p.sections.push_back(Pointer({"LEFT", 1930, 1925, 1929, 4095, 1928, 4, 1931},
                                 {Prompts("Press 'Next' after set the 'Fuel Gauge Left Fuel' to ", {"0", "26"}),
                                  kSaveToSave, Success("Fuel Gauge Left Fuel"),
                                  "Press 'Start' for Left Fuel guage light calibration"},
                                 {1444, 1937}, POINTS(CalibrateFuelGaugeLeftFuelPointer),
                                 LIVE16(SetFuelGaugeLeftFuelPointer)));
    p.sections.push_back(Pointer({"RIGHT", 1937, 1933, 1936, 4095, 1939, 4, 1938},
                                 {Prompts("Press 'Next' after set the 'Fuel Gauge Right Fuel' to ", {"0", "26"}),
                                  kSaveToSave, Success("Fuel Gauge Right Fuel"),
                                  "Press 'Start' for Right Fuel guage light calibration"},
                                 {1444, 1930}, POINTS(CalibrateFuelGaugeRightFuelPointer),
                                 LIVE16(SetFuelGaugeRightFuelPointer)));
    pages.push_back(std::move(p));
  }

  // ---- FFEGM (218) ----
  {
    CalibrationPage p{1013, 218, "FFEGMCalibrationPage", "FFEGM", "FuelFlowGauge", MODE(FuelFlowGauge),
                      ENTER_QUIT(FuelFlowGauge), {}};
    BacklightPlace place;
    place.locks = {1994, 2002};
    p.sections.push_back(Backlight(place,
                                   {"Press 'Start' for FUEL FLOW guage light calibration", kNextSelected,
                                    kSaveBeforeFinish, Success("FUEL FLOW gauge light")},
                                   BACKLIGHT(FuelFlowGauge), LIVE_BACKLIGHT(FuelFlowGauge)));
    p.sections.push_back(Pointer({"EGT", 1994, 1989, 1992, 4095, 1993, 4, 1995},
                                 {Prompts("Press 'Next' after set the 'EGT POINTER' to ", {"min", "max"}),
                                  "Press 'Save' to save ", Success("EGTGauge"), "Press 'Start' for EGT guage calibration"},
                                 {1444, 2002}, POINTS(CalibrateFuelFlowGaugeGasTemperaturePointer),
                                 LIVE16(SetFuelFlowGaugeGasTemperaturePointer)));
    // The last mark is 19, not 20, so the prompts cannot be produced by a fixed step. Five points
    // send the indices 0 to 4, and Save waits at step 6.
    p.sections.push_back(Pointer({"FUEL", 2002, 1997, 2000, 4095, 2001, 4, 2003},
                                 {Prompts("Press 'Next' after set the 'FUEL POINTER' to ", {"0", "5", "10", "15", "19"}),
                                  "Press 'Save' to save ", Success("FUELGauge"),
                                  "Press 'Start' for FUEL guage calibration"},
                                 {1444, 1994}, POINTS(CalibrateFuelFlowGaugeFuelFlowPointer),
                                 LIVE16(SetFuelFlowGaugeFuelFlowPointer)));
    pages.push_back(std::move(p));
  }

  // ---- TSI: the turn coordinator (219) ----
  {
    CalibrationPage p{1016, 219, "TurnCoordinatorCalibrationPage", "TSI", "TurnCoordinatorGauge",
                      MODE(TurnCoordinatorGauge), ENTER_QUIT(TurnCoordinatorGauge), {}};
    BacklightPlace place;
    place.locks = {2008};
    p.sections.push_back(Backlight(place,
                                   {"Press 'Start' for Turn Coordinator guage light calibration", kNextSelected,
                                    kSaveBeforeFinish, Success("TurnCoordinator gauge light")},
                                   BACKLIGHT(TurnCoordinatorGauge), LIVE_BACKLIGHT(TurnCoordinatorGauge)));
    // The one running section with a signed setter. Its slider still covers 0 to 4095, so the
    // positions it sends are not negative.
    p.sections.push_back(Pointer({"TURN", 2008, 2005, 2011, 4095, 2010, 4, 2009},
                                 {{"Press 'Next' after set the 'TURN POINTER' to LEVEL "}, kSaveToSave,
                                  Success("TURN Gauge"), "Press 'Start' for Turn Coordinator calibration"},
                                 {1444}, POINTS(CalibrateTurnCoordinatorGaugeTurnSpeedPointer),
                                 LIVES16(SetTurnCoordinatorGaugeTurnSpeedPointer)));
    // The SLIP group: drawn, watched by the live values, never run.
    SectionDescriptor slip = Pointer({"SLIP", 2018, 2020, 2016, 4095, 2017, 4, 2019},
                                     {{}, "", "", "Press 'Start' for SLIP Coordinator calibration"}, {},
                                     SectionExports{}, LIVES16(SetTurnCoordinatorGaugeTurnCoordinatorPointer));
    // The empty prompt list gives zero points and the exports are all null, so this group has
    // nothing to run. The flag is what keeps its Start and Set hidden and leaves it out of
    // RunningSections.
    slip.inert = true;
    // Pointer chose SendSlider because the group has a setter; it is taken back here since no
    // Start will ever be pressed.
    slip.startAction = StartAction::None;
    // The page now holds three sections, of which two run; code that walks the list has to check
    // inert.
    p.sections.push_back(slip);
    pages.push_back(std::move(p));
  }

  return pages;
}

}  // namespace

// Built at the first call; the language makes that initialisation happen once even with several
// threads calling. The vector is never changed or freed before program exit, so references to its
// pages and descriptors stay valid. SectionMachine depends on this, as it keeps a reference to its
// descriptor.
const std::vector<CalibrationPage>& CalibrationPages() {
  static const std::vector<CalibrationPage> pages = Build();
  return pages;
}

// Searches by block number because the list is not sorted by it: VerticalSpeed with 1021 comes
// before EOTPG with 1014. An unknown number gives null, which the caller has to check; otherwise
// the pointer leads into the shared table and must not be deleted.
const CalibrationPage* FindCalibrationPage(int block) {
  for (const CalibrationPage& p : CalibrationPages())
    if (p.block == block) return &p;
  return nullptr;
}

// Differs from the size of the section list only where a group is inert: the turn coordinator page
// gives 2 out of 3, the altimeter page 5 out of 5.
int RunningSections(const CalibrationPage& page) {
  int n = 0;
  for (const SectionDescriptor& s : page.sections)
    if (!s.inert) ++n;
  return n;
}

}  // namespace gaugecal
