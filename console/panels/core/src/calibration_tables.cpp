/*
 * Builds the table that describes the panel calibration pages: their sections, the prompts and
 * exports of the steps, value labels, scrolling and layout. Common fills what the sections share,
 * Axis and Backlight add the two section shapes, and the functions per control supply texts and
 * control ids, so that the single-device pages and the console page can use the same sections with
 * different exports. Build assembles the pages and, as its last step, makes the sections of a page
 * lock one another. The table is built once, stays constant and is searched by page name.
 */
#include "panels/calibration_tables.h"

#include "helmark/helmark.h"
#include "instruments/window_tables.h"

namespace panels {

namespace {

using gaugecal::NamedStep;
using gaugecal::SectionDescriptor;

// Takes the name and the address from the same word, so a step cannot carry the name of one export
// and call another. A misspelt export fails to compile.
#define STEP(fn) NamedStep{"HLMK_" #fn, &HLMK_##fn}

// The enter and quit exports of one device, each with its name. All sections of a page are given
// the same Device, which is why only one of them may run at a time.
struct Device {
  const char* enterName;
  gaugecal::ModeFn enter;
  const char* quitName;
  gaugecal::ModeFn quit;
};
// The word is pasted in front of the fixed endings: Yoke gives HLMK_YokeEnterCalibrateMode and
// HLMK_YokeQuitCalibrateMode. A device whose exports do not follow this pattern needs its Device
// written out by hand.
#define DEVICE(word) \
  Device{"HLMK_" #word "EnterCalibrateMode", &HLMK_##word##EnterCalibrateMode, "HLMK_" #word "QuitCalibrateMode", \
         &HLMK_##word##QuitCalibrateMode}

// Starts with its own full stop, so the prompts it is added to must end without one.
constexpr const char* kNextTail = ".and click the 'Next' button";
constexpr const char* kSuccessTail = " calibration success.Please click the OK button to complete the calibration";

// Success("Left Brake") gives "The Left Brake calibration success." followed by the request to
// click OK. The argument goes in unchanged, so its upper or lower case is what the user sees.
std::string Success(const std::string& what) { return "The " + what + kSuccessTail; }
std::string Idle(const std::string& what) { return "Click the Start button to " + what + " calibration"; }

// What every section of these pages shares: its own calibrate mode (entered
// at Start, quit when it returns to idle), error step 10, the FLASH texts
// per call.
SectionDescriptor Common(const Device& device, int button, int prompt, int value) {
  // Caption, prompts, points and the save export are left open here; Axis and Backlight must fill
  // them before the section is complete.
  SectionDescriptor d;
  d.start = button;
  d.prompt = prompt;
  d.valueLabel = value;
  d.errorStep = gaugecal::kValueErrorStep;
  d.status3Text = kFlashStop;
  d.ownCalibrateMode = true;
  d.exports.enterName = device.enterName;
  d.exports.enter = device.enter;
  d.exports.quitName = device.quitName;
  d.exports.quit = device.quit;
  return d;
}

// An axis: the points set by hand, the save prompt without a full stop.
SectionDescriptor Axis(const Device& device, int button, int prompt, int value, const std::string& what,
                       std::vector<std::string> prompts, std::vector<NamedStep> points, NamedStep save,
                       std::vector<const char*> flash) {
  SectionDescriptor d = Common(device, button, prompt, value);
  d.caption = what;
  d.idlePrompt = Idle(what);
  // The prompts are a by-value copy, so the tail can be added in place. A caller whose prompts
  // need another tail passes an empty list and sets pointPrompts afterwards, as FlapsPointer does.
  for (std::string& p : prompts) p += kNextTail;
  d.pointPrompts = std::move(prompts);
  // Prompts and points are parallel lists: entry i of one belongs to entry i of the other, so they
  // must have the same length and order.
  d.pointExports = std::move(points);
  d.exports.saveName = save.name;
  d.exports.save = save.call;
  d.savePrompt = kAxisSavePrompt;
  d.successText = Success(what);
  // One text per call: the points first, then the save. A section with two points therefore passes
  // three texts, one with four points five.
  d.status3Texts.assign(flash.begin(), flash.end());
  return d;
}

// The two sliders that move a pointer: live while the page is shown,
// enabled from Start to the save prompt.
void PointerSlider(SectionDescriptor& d, int slider, const char* setter, gaugecal::LiveFn live) {
  // Only the slider part is written, so the section must already come from Axis. The slider starts
  // in the middle of its range, and values up to 4095 do not fit a byte, hence the 16-bit setter.
  d.slider = slider;
  d.sliderMin = 0;
  d.sliderMax = 4095;
  d.sliderStart = 2048;
  d.live = gaugecal::LiveSetter{gaugecal::LiveKind::Unsigned16, setter, live};
  d.cacheStart = 0;
  // One entry for each of the two points a pointer section sets; Backlight, with a single point,
  // lists only 1.
  d.failureDisablesSlider = {1, 2};
  d.sliderKeptAtIdle = true;
}

// What differs between the backlight sections. Setter and live must belong to the same export: one
// is its name, the other the function that calls it.
struct BacklightWords {
  const char* who;  // "Switch", "Circuit Breaker", ...
  Device device;
  NamedStep point;
  NamedStep save;
  const char* setter;
  gaugecal::LiveFn live;
  gaugecal::StartAction start;
};

SectionDescriptor Backlight(const BacklightWords& w) {
  // The control ids are the same constants for every backlight section. That works because no page
  // holds more than one; a second would share its Start button and would not be locked by
  // LockSiblings.
  SectionDescriptor d = Common(w.device, kBacklightButton, kBacklightPrompt, kBacklightValue);
  d.caption = "Back Light maximum";
  d.group = kBacklightGroup;
  d.sliderLabel = "Back Light maximum:";
  d.idlePrompt = Idle(std::string(w.who) + " backlight");
  d.pointPrompts = {std::string("Please set the ") + w.who + " maximum backlight" + kNextTail};
  d.pointExports = {w.point};
  d.exports.saveName = w.save.name;
  d.exports.save = w.save.call;
  d.savePrompt = kBacklightSavePrompt;
  d.successText = Success(std::string(w.who) + " backlight");
  d.status3Texts = {kFlashComma, kFlashStop};
  // Also lets the edit move the slider. The console page switches that off again, so it has to do
  // so after this function has returned.
  LimitSlider(d, kBacklightSlider, kBacklightEdit);
  d.digitsOnly = true;
  d.startAction = w.start;
  // The kind has to fit the wrapper in live: Backlight goes with LiveU8 and its range of 1 to 255,
  // Unsigned16 with LiveU16.
  d.live = gaugecal::LiveSetter{gaugecal::LiveKind::Backlight, w.setter, w.live};
  d.failureDisablesSlider = {1};
  return d;
}

// For the word Trim this names HLMK_TrimCalibrateBackLight, HLMK_TrimCalibrateBackLightSave and
// HLMK_SetTrimBacklight. Mind the capital L, which the calibrate exports have and the setter has
// not.
#define BACKLIGHT_WORDS(who, word, start)                                                                \
  BacklightWords{who,                                                                                    \
                 DEVICE(word),                                                                           \
                 STEP(word##CalibrateBackLight),                                                         \
                 STEP(word##CalibrateBackLightSave),                                                     \
                 "HLMK_Set" #word "Backlight",                                                           \
                 &gaugecal::LiveU8<HLMK_Set##word##Backlight>,                                           \
                 start}

// Every section of a page shares the page's device: a running section
// locks the Start buttons of the others.
void LockSiblings(PanelCalibrationPage& page) {
  for (SectionDescriptor& d : page.sections) {
    // Cleared first, so a second pass would not double the entries. Sections are told apart by
    // their Start id alone: on the yoke page 1261 locks 1265 and 1265 locks 1261, while a page
    // with one section ends with an empty list.
    d.locks.clear();
    for (const SectionDescriptor& other : page.sections)
      if (other.start != d.start) d.locks.push_back(other.start);
  }
}

// The sections the throttle quadrant, yoke and rudder pages share with the
// control console: the same texts, each device's own exports.
struct Calls {
  // In the order of the prompts of the section they are passed to; a swapped pair still compiles
  // but stores a position under the wrong point.
  std::vector<NamedStep> points;
  NamedStep save;
};

SectionDescriptor ThrottleAxis(const Device& device, Calls c) {
  SectionDescriptor d = Axis(device, 1073, 1246, 1214, "throttle",
                             {"Please set the Throttle to the minimum position",
                              "Please set the Throttle to the maximum position"},
                             std::move(c.points), c.save, {kFlashComma, kFlashStop, kFlashStop});
  // Axis has used the lower-case word for the idle prompt and the success text; only the caption
  // is capitalised afterwards.
  d.caption = "Throttle";
  return d;
}

SectionDescriptor MixtureAxis(const Device& device, Calls c) {
  SectionDescriptor d = Axis(device, 1074, 1247, 1215, "Mixture",
                             {"Please set the Mixture to the minimum position",
                              "Please set the Mixture to the maximum position"},
                             std::move(c.points), c.save, {kFlashComma, kFlashStop, kFlashStop});
  // The other way round from the throttle: caption and success text keep the capital, the idle
  // prompt does not.
  d.idlePrompt = Idle("mixture");
  return d;
}

SectionDescriptor FlapsLever(const Device& device, Calls c) {
  // The points run UP, FULL, 10°, 20°, not in the order of lever travel. The callers list their
  // exports in this same order.
  return Axis(device, 1085, 1253, 1179, "Flaps",
              {"Please set the Flaps to the minimum position (UP)",
               "Please set the Flaps to the maximum position (FULL)", "Please set the Flaps to the 10° position",
               "Please set the Flaps to the 20° position"},
              std::move(c.points), c.save, {kFlashComma, kFlashStop, kFlashStop, kFlashStop, kFlashStop});
}

SectionDescriptor FlapsPointer(const Device& device, Calls c, const char* setter, gaugecal::LiveFn live) {
  const std::string tail =
      ",by moving the slider below or by clicking on the left or right arrows ,and click the 'Next' button";
  // No prompts are passed, because Axis would add its standard tail to them. They are set below
  // with the tail that explains the slider and its arrows, one for each of the two points.
  SectionDescriptor p = Axis(device, 1086, 1254, 1217, "Flaps Pointer", {}, std::move(c.points), c.save,
                             {kFlashComma, kFlashStop, kFlashStop});
  p.pointPrompts = {"Please set the Flaps pointer to the minimum position (UP)" + tail,
                    "Please set the Flaps pointer to the maximum position (FULL)" + tail};
  PointerSlider(p, 1256, setter, live);
  return p;
}

SectionDescriptor PitchAxis(const Device& device, Calls c) {
  // The two ends come first, then the two edges of the centre band. Roll and rudder follow the
  // same order, and so must the exports given in Calls.
  return Axis(device, 1261, 1259, 1260, "Pitch(Elevators)",
              {"Please set the Pitch(Elevators) to the minimum position (Pushed to the inside)",
               "Please set the Pitch(Elevators) to the maximum position (Pull out)",
               "Please set the Pitch(Elevators) at the center low position (Center None Inside)",
               "Please set the Pitch(Elevators) at the center high position (Center None Out)"},
              std::move(c.points), c.save, {kFlashComma, kFlashStop, kFlashComma, kFlashComma, kFlashStop});
}

SectionDescriptor RollAxis(const Device& device, Calls c) {
  return Axis(device, 1265, 1264, 1218, "Roll(Ailerons)",
              {"Please set the Roll(Ailerons) to the minimum position (Turn Left)",
               "Please set the Roll(Ailerons) to the maximum position (Turn Right)",
               "Please set the Roll(Ailerons) at the center low position (Center None Left)",
               "Please set the Roll(Ailerons) at the center high position (Center None Right)"},
              std::move(c.points), c.save, {kFlashComma, kFlashStop, kFlashComma, kFlashComma, kFlashStop});
}

// The rudder's prompt and value texts differ between the two pages.
SectionDescriptor RudderAxis(const Device& device, int prompt, int value, Calls c) {
  // The Start button 1076 is common to both pages, but prompt and value are not: 1269 is the
  // prompt on the rudder page and the value label on the console page.
  return Axis(device, 1076, prompt, value, "Rudder",
              {"Please set the Rudder to the minimum position (Left pedal)",
               "Please set the Rudder to the maximum position (Right pedal)",
               "Please set the Rudder at the center low position (Center None Left)",
               "Please set the Rudder at the center high position (Center None Right)"},
              std::move(c.points), c.save, {kFlashComma, kFlashStop, kFlashComma, kFlashComma, kFlashStop});
}

// side: "Left" or "Right".
SectionDescriptor Brake(const Device& device, const std::string& side, Calls c) {
  // The comparison is exact, and any text other than "Left" takes the ids of the right brake, each
  // 5 above its left counterpart. The same text goes into the prompts: "Left" gives "(Release Left
  // Brake)".
  const bool left = side == "Left";
  const std::string what = side + " Brake";
  return Axis(device, left ? 1274 : 1279, left ? 1273 : 1278, left ? 1272 : 1277, what,
              {"Please set the " + what + " to the minimum position (Release " + what + ")",
               "Please set the " + what + " to the maximum position (Active " + what + ")"},
              std::move(c.points), c.save, {kFlashComma, kFlashStop, kFlashStop});
}

std::vector<PanelCalibrationPage> Build() {
  namespace pg = instruments::page;
  // Each page is copied into this list when it is pushed, so changes to a local page after its
  // push_back would be lost.
  std::vector<PanelCalibrationPage> pages;

  // Switch panel and breaker panel: one backlight section each.
  pages.push_back({pg::kSwitchCal, 163, 1001, "Switch panel backlight calibration",
                   {Backlight(BACKLIGHT_WORDS("Switch", SwitchPanel, gaugecal::StartAction::SliderToMaximum))},
                   {0}, {}});
  pages.push_back({pg::kBreakerCal, 164, 1003, "Circuit breaker panel backlight calibration",
                   {Backlight(BACKLIGHT_WORDS("Circuit Breaker", BreakerPanel, gaugecal::StartAction::None))},
                   {0}, {}});

  // Throttle quadrant.
  const Device throttle = DEVICE(ThrottlePanel);
  // The numbers 0 to 4 are section indexes in the order of the pushes below, so a section that is
  // added or moved changes them. The pairs join a value label to its offset in the block: 1179,
  // the flaps lever, reads at 66.
  PanelCalibrationPage t{pg::kThrottleCal, 141, 1002, "Throttle quadrant calibration", {}, {0, 1, 2, 3, 4},
                         {{1214, 50}, {1215, 58}, {1179, 66}, {1217, 78}}};
  t.sections.push_back(ThrottleAxis(throttle, {{STEP(ThrottlePanelCalibrateThrottleMin),
                                                 STEP(ThrottlePanelCalibrateThrottleMax)},
                                                STEP(ThrottlePanelCalibrateThrottleSave)}));
  t.sections.push_back(MixtureAxis(throttle, {{STEP(ThrottlePanelCalibrateMixtureMin),
                                               STEP(ThrottlePanelCalibrateMixtureMax)},
                                              STEP(ThrottlePanelCalibrateMixtureSave)}));
  t.sections.push_back(FlapsLever(throttle, {{STEP(ThrottlePanelCalibrateFlapsUp), STEP(ThrottlePanelCalibrateFlapsFull),
                                              STEP(ThrottlePanelCalibrateFlaps10), STEP(ThrottlePanelCalibrateFlaps20)},
                                             STEP(ThrottlePanelCalibrateFlapsSave)}));
  {
    SectionDescriptor p = FlapsPointer(
        throttle,
        {{STEP(ThrottlePanelCalibrateFlapsPointerUp), STEP(ThrottlePanelCalibrateFlapsPointerFull)},
         STEP(ThrottlePanelCalibrateFlapsPointerSave)},
        "HLMK_SetThrottlePanelFlaps", &gaugecal::LiveU16<HLMK_SetThrottlePanelFlaps>);
    // This page names it "Flaps pointer" until a run returns to idle.
    p.caption = "Flaps pointer";
    p.idlePrompt = Idle("Flaps pointer");
    p.returnIdlePrompt = Idle("Flaps Pointer");
    p.sliderLabel = "Current Value:";
    t.sections.push_back(p);
  }
  // Fifth section, index 4. It has no pair in the page's value list, which covers the four axes
  // only.
  t.sections.push_back(Backlight(BACKLIGHT_WORDS("Throttle", ThrottlePanel, gaugecal::StartAction::ForgetBacklight)));
  t.caution = true;
  // Taller than its place: a range of 0-200 with a page of 60 whatever the
  // page's size; arrows move 1, page areas 10, top goes to 1 and bottom to
  // 100; a resize keeps the position; the wheel does not scroll it.
  t.scroll.vertical = {ScrollSteps{1, 1, 10, 10, 0, 1, 100}, 0, 200, 60};
  t.scroll.horizontal = {ScrollSteps{1, 1, 10, 10, 0}};
  t.scroll.originOnResize = false;
  t.groupStep = 140;  // the last group within the range's reach at the window's smallest
  pages.push_back(t);

  // Yoke.
  const Device yoke = DEVICE(Yoke);
  // 1260 and 1218 are the value labels that PitchAxis and RollAxis set; a pair with another id
  // would not reach either section's label.
  PanelCalibrationPage y{pg::kYokeCal, 145, 1004, "Yoke calibration", {}, {0, 1}, {{1260, 52}, {1218, 64}}};
  y.sections.push_back(PitchAxis(yoke, {{STEP(YokeCalibrateElevatorsMin), STEP(YokeCalibrateElevatorsMax),
                                         STEP(YokeCalibrateElevatorsCenterNoneLow),
                                         STEP(YokeCalibrateElevatorsCenterNoneHigh)},
                                        STEP(YokeCalibrateElevatorsSave)}));
  y.sections.push_back(RollAxis(yoke, {{STEP(YokeCalibrateAileronsMin), STEP(YokeCalibrateAileronsMax),
                                        STEP(YokeCalibrateAileronsCenterNoneLow),
                                        STEP(YokeCalibrateAileronsCenterNoneHigh)},
                                       STEP(YokeCalibrateAileronsSave)}));
  pages.push_back(y);

  // Rudder pedals and brakes.
  const Device rudder = DEVICE(Rudder);
  PanelCalibrationPage r{pg::kRudderCal, 146, 1005, "Rudder and brakes calibration", {}, {0, 1, 2},
                         {{1268, 50}, {1272, 62}, {1277, 70}}};
  r.sections.push_back(RudderAxis(rudder, 1269, 1268,
                                  {{STEP(RudderCalibrateRudderMin), STEP(RudderCalibrateRudderMax),
                                    STEP(RudderCalibrateRudderCenterNoneLow), STEP(RudderCalibrateRudderCenterNoneHight)},
                                   STEP(RudderCalibrateRudderSave)}));
  r.sections.push_back(Brake(rudder, "Left", {{STEP(RudderCalibrateLeftBrakeMin), STEP(RudderCalibrateLeftBrakeMax)},
                                              STEP(RudderCalibrateLeftBrakeSave)}));
  r.sections.push_back(Brake(rudder, "Right",
                             {{STEP(RudderCalibrateRightBrakeMin), STEP(RudderCalibrateRightBrakeMax)},
                              STEP(RudderCalibrateRightBrakeSave)}));
  pages.push_back(r);

  // Trim: pointer first on the page, the backlight reset first at Back.
  const Device trim = DEVICE(Trim);
  // Section 0 is the pointer and section 1 the backlight, so {1, 0} is what puts the backlight
  // first in the reset.
  PanelCalibrationPage m{pg::kTrimCal, 147, 1006, "Trim calibration", {}, {1, 0}, {{1282, 50}}};
  SectionDescriptor pointer = Axis(trim, 1286, 1283, 1282, "Trim",
                                   {"Please set the Trim to the minimum position (NOSE UP)",
                                    "Please set the Trim to the maximum position (NOSE DOWN)"},
                                   {STEP(TrimCalibrateTrimPointerNoseUp), STEP(TrimCalibrateTrimPointerNoseDown)},
                                   STEP(TrimCalibrateTrimPointerSave), {kFlashComma, kFlashStop, kFlashStop});
  // Changes the caption alone: the prompts and the success text were built from "Trim". Unlike the
  // flaps pointer, this section keeps the standard tail on its prompts.
  pointer.caption = "Trim pointer";
  PointerSlider(pointer, 1284, "HLMK_SetTrimPointer", &gaugecal::LiveU16<HLMK_SetTrimPointer>);
  m.sections.push_back(pointer);
  m.sections.push_back(Backlight(BACKLIGHT_WORDS("Trim", Trim, gaugecal::StartAction::None)));
  m.caution = true;
  pages.push_back(m);

  // The control console: the ten sections of the four pages above on one
  // device, stacked on a scrolled canvas in this order.
  const Device console = DEVICE(Console);
  // Sections, reset order and values start empty and are filled in below, once the sections they
  // refer to exist.
  PanelCalibrationPage c{pg::kConsoleCal, 192, 1034, "Console calibration", {}, {}, {}};
  // Written out instead of using BACKLIGHT_WORDS because the calibrate exports begin with
  // ConsoleGauge while the mode and setter exports begin with Console, so no single word fits them
  // all.
  c.sections.push_back(Backlight(BacklightWords{"Console", console, STEP(ConsoleGaugeCalibrateBackLight),
                                                STEP(ConsoleGaugeCalibrateBackLightSave), "HLMK_SetConsoleBacklight",
                                                &gaugecal::LiveU8<HLMK_SetConsoleBacklight>,
                                                gaugecal::StartAction::ForgetBacklight}));
  // Here and below, back() means the section pushed just before. Keep each adjustment directly
  // after its own push, or it lands on another section.
  c.sections.back().editMovesSlider = false;  // "set" moves it
  c.editSetButton = 1368;
  c.sections.push_back(RollAxis(console, {{STEP(ConsoleCalibrateAileronsMin), STEP(ConsoleCalibrateAileronsMax),
                                           STEP(ConsoleCalibrateAileronsCenterNoneLow),
                                           STEP(ConsoleCalibrateAileronsCenterNoneHigh)},
                                          STEP(ConsoleCalibrateAileronsSave)}));
  // Group ids for the axis sections are set on this page only; the shared functions leave them at
  // their default, which the single-device pages use.
  c.sections.back().group = 1262;
  c.sections.push_back(PitchAxis(console, {{STEP(ConsoleCalibrateElevatorsMin), STEP(ConsoleCalibrateElevatorsMax),
                                            STEP(ConsoleCalibrateElevatorsCenterNoneLow),
                                            STEP(ConsoleCalibrateElevatorsCenterNoneHigh)},
                                           STEP(ConsoleCalibrateElevatorsSave)}));
  c.sections.back().group = 1267;
  c.sections.push_back(RudderAxis(console, 1270, 1269,
                                  {{STEP(ConsoleCalibrateRudderMin), STEP(ConsoleCalibrateRudderMax),
                                    STEP(ConsoleCalibrateRudderCenterNoneLow),
                                    STEP(ConsoleCalibrateRudderCenterNoneHight)},
                                   STEP(ConsoleCalibrateRudderSave)}));
  c.sections.back().group = 1266;
  c.sections.push_back(Brake(console, "Left", {{STEP(ConsoleCalibrateLeftBrakeMin), STEP(ConsoleCalibrateLeftBrakeMax)},
                                               STEP(ConsoleCalibrateLeftBrakeSave)}));
  c.sections.back().group = 1275;
  c.sections.push_back(Brake(console, "Right",
                             {{STEP(ConsoleCalibrateRightBrakeMin), STEP(ConsoleCalibrateRightBrakeMax)},
                              STEP(ConsoleCalibrateRightBrakeSave)}));
  c.sections.back().group = 1280;
  c.sections.push_back(ThrottleAxis(console, {{STEP(ConsoleCalibrateThrottleMin), STEP(ConsoleCalibrateThrottleMax)},
                                              STEP(ConsoleCalibrateThrottleSave)}));
  c.sections.back().group = 1249;
  c.sections.push_back(MixtureAxis(console, {{STEP(ConsoleCalibrateMixtureMin), STEP(ConsoleCalibrateMixtureMax)},
                                             STEP(ConsoleCalibrateMixtureSave)}));
  c.sections.back().caption = "Mixtrue";
  c.sections.back().group = 1251;
  c.sections.push_back(FlapsLever(console, {{STEP(ConsoleCalibrateFlapsUp), STEP(ConsolelCalibrateFlapsFull),
                                             STEP(ConsoleCalibrateFlaps10), STEP(ConsoleCalibrateFlaps20)},
                                            STEP(ConsoleCalibrateFlapsSave)}));
  c.sections.back().group = 1210;
  c.sections.push_back(FlapsPointer(
      console,
      {{STEP(ConsoleCalibrateFlapsPointerUp), STEP(ConsoleCalibrateFlapsPointerFull)},
       STEP(ConsoleCalibrateFlapsPointerSave)},
      "HLMK_SetConsoleFlaps", &gaugecal::LiveU16<HLMK_SetConsoleFlaps>));
  c.sections.back().group = 1211;
  c.sections.back().sliderLabel = "Flaps Pointer Pos:";
  // Must follow the last push: it gives 0 to 9, the order in which the ten sections stand on the
  // page.
  for (int i = 0; i < static_cast<int>(c.sections.size()); ++i) c.resetOrder.push_back(i);
  // Nine pairs for ten sections, the backlight having none. The rudder's label is 1269 here, as
  // passed to RudderAxis above.
  c.values = {{1214, 114}, {1215, 122}, {1179, 68}, {1217, 80}, {1260, 132},
              {1218, 144}, {1269, 156}, {1272, 168}, {1277, 176}};
  // Back aborts the running section (its calibrate mode quit) as the other
  // calibration pages do; opening shows every section at Start.
  c.leave = LeavePolicy::ResetRunning;
  c.open = OpenPolicy::Reinitialise;
  // A canvas 1500 high: arrows move 5 pixels, page areas and wheel notches
  // 25; a resize returns to the top.
  c.scroll.vertical = {ScrollSteps{5, 5, 25, 25, 25}, 1500};
  c.scroll.horizontal = {ScrollSteps{5, 5, 25, 25, 0}};
  // Stacked down the canvas: the backlight box 150 high, the flaps pointer
  // box 160, the others 125.
  c.boxes = {{10, 150},   {175, 125},  {315, 125},  {455, 125},  {595, 125},
             {735, 125},  {875, 125},  {1015, 125}, {1155, 125}, {1295, 160}};
  pages.push_back(c);

  // Runs on the copies in the list and only after all pages are complete, since a section pushed
  // later would be missing from its siblings' locks.
  for (PanelCalibrationPage& p : pages) LockSiblings(p);
  return pages;
}

}  // namespace

// Sets range, start value and edit together, so they stay in step: the slider begins at its
// maximum of 255, and three digits are enough to type it. Fields set earlier for the slider are
// overwritten, so a caller's own choices belong after this call.
void LimitSlider(gaugecal::SectionDescriptor& d, int slider, int edit) {
  d.slider = slider;
  d.edit = edit;
  d.sliderMin = 1;
  d.sliderMax = 255;
  d.sliderStart = 255;
  d.editLimit = 3;
  d.editMovesSlider = true;
}

const std::vector<PanelCalibrationPage>& PanelCalibrationPages() {
  // Built on the first call and kept until the program ends, so references and pointers into the
  // table stay valid between calls.
  static const std::vector<PanelCalibrationPage> pages = Build();
  return pages;
}

// Compares the whole name, case included, and returns the first match or null. The result points
// into `pages`, so that list must outlive it and must not be a temporary.
const PanelCalibrationPage* FindPageIn(const std::vector<PanelCalibrationPage>& pages, const std::string& name) {
  for (const PanelCalibrationPage& p : pages)
    if (name == p.name) return &p;
  return nullptr;
}

const PanelCalibrationPage* FindPanelCalibrationPage(const std::string& name) {
  // An unknown name gives null here too, so the caller has to test the result before using it.
  return FindPageIn(PanelCalibrationPages(), name);
}

}  // namespace panels
