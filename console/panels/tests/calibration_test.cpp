// The panel and control calibration sections on the shared section machine:
// their descriptors against the texts and calls as written for the pages,
// and the machine's fields these sections use, driven through the calls
// against the recording fake.
#include <gtest/gtest.h>

#include <set>

#include "gaugecal/section_calls.h"
#include "panels/calibration_tables.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"

namespace panels {
namespace {

using gaugecal::CallKind;
using gaugecal::SectionMachine;
using skelvar::testing::FakeHostClient;

// Looks a section up by its page and the id of its start button. The page is needed because ids
// repeat between pages: 1290 is a backlight section on several of them. The result refers into the
// page's own table, not to a copy. An unknown id throws, which gtest reports as a failure of the
// calling test.
const gaugecal::SectionDescriptor& SectionOf(const char* page, int button) {
  for (const gaugecal::SectionDescriptor& d : FindPanelCalibrationPage(page)->sections)
    if (d.start == button) return d;
  throw std::runtime_error("no section");
}

// Drives a section through the fake: each press, then the call it asks for.
struct Driver {
  // The descriptor is kept by reference and must outlive the driver. In the initialiser list d is
  // the parameter, so machine can be built from it although the member d is declared later and is
  // bound last.
  explicit Driver(const gaugecal::SectionDescriptor& d) : machine(d), d(d) {}
  void Press() { Run(machine.Press(0)); }
  void Abort() { Run(machine.Abort()); }
  // Carries out what the machine asks for until it asks for nothing more. Each result goes back
  // through Finish, whose outcome may hold a further call. When this returns no call is
  // outstanding, so the tests can look at the view and the step at once.
  void Run(gaugecal::SectionOutcome out) {
    while (out.call.kind != CallKind::None) {
      // Starts at 0 so that Finish gets a defined value even when a call writes no status.
      uint8_t status = 0;
      const int rc = gaugecal::RunSectionCall(client, d, out.call, &status);
      out = machine.Finish(rc, status);
    }
  }
  // Every driver has its own fake, so recorded calls and preset answers never carry over from one
  // run to the next.
  FakeHostClient client;
  SectionMachine machine;
  const gaugecal::SectionDescriptor& d;
};

// Checks the rules that hold for every descriptor in the tables. The sections run on one shared
// machine, so lists that disagree in length would pair a prompt with the wrong export or text.
TEST(PanelCalibrationTablesTest, SevenPagesTwentyFourSections) {
  size_t sections = 0;
  for (const PanelCalibrationPage& p : PanelCalibrationPages()) {
    sections += p.sections.size();
    // A set drops duplicates, so the size check also catches a repeated entry: three sections with
    // the order 1, 2, 2 would give 2 and fail.
    std::set<int> order(p.resetOrder.begin(), p.resetOrder.end());
    EXPECT_EQ(order.size(), p.sections.size()) << p.name;
    for (const gaugecal::SectionDescriptor& d : p.sections) {
      EXPECT_TRUE(d.ownCalibrateMode);
      // The error step must lie outside the normal run. A section with two points reaches its
      // success text at step 4, the number of points plus two; four points would give 6, still
      // clear of 10.
      EXPECT_EQ(d.errorStep, 10);
      // One text for each point and one more for the save, which can answer status 3 as well.
      EXPECT_EQ(d.status3Texts.size(), d.pointPrompts.size() + 1) << d.idlePrompt;
      EXPECT_EQ(d.pointExports.size(), d.pointPrompts.size()) << d.idlePrompt;
      // A section locks all the others on its page but not itself, so a page of ten sections needs
      // nine locks in each.
      EXPECT_EQ(d.locks.size(), p.sections.size() - 1) << d.idlePrompt;
      EXPECT_NE(d.exports.save, nullptr);
    }
  }
  EXPECT_EQ(PanelCalibrationPages().size(), 7u);
  EXPECT_EQ(sections, 24u);
}

// Compares whole literals, including their uneven spacing, capitals and full stops. Tidying a text
// in the tables makes this test fail, so both places have to change together.
TEST(PanelCalibrationTablesTest, PromptsAsWritten) {
  const auto& pointer = SectionOf("ThrottleCalibrationPage", 1086);
  EXPECT_EQ(pointer.idlePrompt, "Click the Start button to Flaps pointer calibration");
  // Differs from the first idle prompt only in the capital P. The text before the first run and
  // the text after a return to Start are therefore separate values, and one can't stand in for the
  // other.
  EXPECT_EQ(pointer.ReturnIdlePrompt(), "Click the Start button to Flaps Pointer calibration");
  EXPECT_EQ(pointer.pointPrompts[1],
            "Please set the Flaps pointer to the maximum position (FULL),by moving the slider below or by clicking on "
            "the left or right arrows ,and click the 'Next' button");
  const auto& mixture = SectionOf("ThrottleCalibrationPage", 1074);
  EXPECT_EQ(mixture.idlePrompt, "Click the Start button to mixture calibration");
  EXPECT_EQ(mixture.successText,
            "The Mixture calibration success.Please click the OK button to complete the calibration");
  // Has no full stop at the end, while the backlight's save prompt further down has one. The two
  // kinds of section can't share a single save text.
  EXPECT_EQ(mixture.savePrompt, "Please click the Save button to save the calibrate data");
  const auto& flaps = SectionOf("ThrottleCalibrationPage", 1085);
  EXPECT_EQ(flaps.pointPrompts[2], "Please set the Flaps to the 10° position.and click the 'Next' button");
  const auto& pitch = SectionOf("YokeCalibrationPage", 1261);
  EXPECT_EQ(pitch.pointPrompts[2],
            "Please set the Pitch(Elevators) at the center low position (Center None Inside).and click the 'Next' "
            "button");
  // Index 3 is the fourth point, after minimum, maximum and centre low. Wrapping the name in a
  // std::string makes the comparison one of characters and not of addresses.
  EXPECT_EQ(std::string(pitch.pointExports[3].name), "HLMK_YokeCalibrateElevatorsCenterNoneHigh");
  const auto& rudder = SectionOf("RudderCalibrationPage", 1076);
  // The rudder's export ends in Hight where the elevators' ends in High. The table has to carry
  // each name exactly as spelt here.
  EXPECT_EQ(std::string(rudder.pointExports[3].name), "HLMK_RudderCalibrateRudderCenterNoneHight");
  const auto& backlight = SectionOf("BreakerCalibrationPage", 1290);
  EXPECT_EQ(backlight.idlePrompt, "Click the Start button to Circuit Breaker backlight calibration");
  EXPECT_EQ(backlight.pointPrompts[0],
            "Please set the Circuit Breaker maximum backlight.and click the 'Next' button");
  EXPECT_EQ(backlight.savePrompt, "Please click the Save button to save the calibrate data.");
  EXPECT_EQ(backlight.sliderMin, 1);
  const auto& trim = SectionOf("TrimCalibrationPage", 1286);
  EXPECT_EQ(trim.successText, "The Trim calibration success.Please click the OK button to complete the calibration");
  // Three pages use the button id 1290 with three different start actions, so what Start does
  // beyond entering the mode belongs to the page's descriptor and can't be derived from the id.
  EXPECT_EQ(SectionOf("SwitchCalibrationPage", 1290).startAction, gaugecal::StartAction::SliderToMaximum);
  EXPECT_EQ(SectionOf("ThrottleCalibrationPage", 1290).startAction, gaugecal::StartAction::ForgetBacklight);
  EXPECT_EQ(SectionOf("TrimCalibrationPage", 1290).startAction, gaugecal::StartAction::None);
}

// Follows a section with two points from Start back to Start and compares the complete list of
// calls, so an extra call fails the test just as a missing one does.
TEST(PanelSectionTest, ACompleteRunCallsEnterEachPointSaveAndQuit) {
  Driver s(SectionOf("RudderCalibrationPage", 1274));
  s.client.Open("127.0.0.1", 16236);
  // Drops whatever opening the connection recorded, so that the list compared below begins with
  // the section's own first call.
  s.client.Clear();
  // The four presses are Start, which enters the mode, then the minimum, the maximum and the save.
  // Two points plus two gives step 4.
  for (int i = 0; i < 4; ++i) s.Press();
  EXPECT_EQ(s.machine.View().prompt,
            "The Left Brake calibration success.Please click the OK button to complete the calibration");
  EXPECT_EQ(s.machine.Step(), 4);
  // The fifth press is the OK after success. It sends the quit call and brings the section back to
  // step 0.
  s.Press();
  EXPECT_EQ(s.machine.Step(), 0);
  EXPECT_EQ(s.machine.View().caption, "Start");
  EXPECT_EQ(s.client.Calls(),
            (std::vector<std::string>{"Call HLMK_RudderEnterCalibrateMode", "Call HLMK_RudderCalibrateLeftBrakeMin",
                                      "Call HLMK_RudderCalibrateLeftBrakeMax", "Call HLMK_RudderCalibrateLeftBrakeSave",
                                      "Call HLMK_RudderQuitCalibrateMode"}));
}

TEST(PanelSectionTest, StartFailureShowsTimeoutAndTheNextClickQuits) {
  Driver s(SectionOf("YokeCalibrationPage", 1265));
  s.client.Open("127.0.0.1", 16236);
  // This sets the return code of the call, the first argument of Finish, and not the point status,
  // which is the second. Entering the mode fails here before any point is reached.
  s.client.SetCommandResult("HLMK_YokeEnterCalibrateMode", 258);
  s.Press();
  EXPECT_EQ(s.machine.View().prompt, gaugecal::kTimeoutText);
  EXPECT_EQ(s.machine.View().caption, "OK");
  EXPECT_EQ(s.machine.Step(), 10);
  // The quit is sent even though entering the mode failed, and the section goes back to its idle
  // prompt instead of trying again.
  s.Press();
  EXPECT_EQ(s.machine.View().prompt, "Click the Start button to Roll(Ailerons) calibration");
  EXPECT_EQ(s.client.Calls().back(), "Call HLMK_YokeQuitCalibrateMode");
}

TEST(PanelSectionTest, MixtureMaximumStatusTexts) {
  // Pairs a status with the text it must show. A null text means that the status doesn't stop the
  // run: 1 and 4 lead on to the save prompt, while 2 and 3 end in the error step.
  for (auto [status, text] : std::vector<std::pair<uint8_t, const char*>>{
           {3, kFlashStop}, {2, gaugecal::kRangeText}, {4, nullptr}, {1, nullptr}}) {
    Driver s(SectionOf("ThrottleCalibrationPage", 1074));
    s.client.Open("127.0.0.1", 16236);
    s.client.SetPointStatus("HLMK_ThrottlePanelCalibrateMixtureMax", status);
    // Three presses are needed to reach the maximum: Start, the minimum, then the maximum, whose
    // answer was set above.
    s.Press();
    s.Press();
    s.Press();
    if (text != nullptr) {
      // A uint8_t is streamed as a character, so without the conversion to int a failure message
      // would show a control character in place of the number.
      EXPECT_EQ(s.machine.View().prompt, text) << int(status);
      EXPECT_EQ(s.machine.Step(), 10);
    } else {
      EXPECT_EQ(s.machine.View().prompt, kAxisSavePrompt) << int(status);
    }
  }
  // The minimum's status 3 is the comma form.
  Driver s(SectionOf("ThrottleCalibrationPage", 1074));
  s.client.Open("127.0.0.1", 16236);
  // The same status 3 has another text at the minimum than at the maximum, which is why the texts
  // are held for each point. Two presses are enough here, Start and the minimum.
  s.client.SetPointStatus("HLMK_ThrottlePanelCalibrateMixtureMin", 3);
  s.Press();
  s.Press();
  EXPECT_EQ(s.machine.View().prompt, kFlashComma);
}

// The slider is needed only while a point is being set. It is on during steps 1 and 2 and goes off
// at the save prompt or as soon as a point fails.
TEST(PanelSectionTest, PointerSliderFollowsItsSteps) {
  const auto& d = SectionOf("TrimCalibrationPage", 1286);
  struct Case {
    const char* failing;  // export answering status 2, or null
    int presses;
    bool enabled;
  } cases[] = {
      {nullptr, 1, true},                                   // after Start
      {nullptr, 2, true},                                   // after the first point
      {nullptr, 3, false},                                  // at the save prompt
      {"HLMK_TrimCalibrateTrimPointerNoseUp", 2, false},    // step 1 fails
      {"HLMK_TrimCalibrateTrimPointerNoseDown", 3, false},  // step 2 fails
  };
  for (const Case& c : cases) {
    Driver s(d);
    s.client.Open("127.0.0.1", 16236);
    // Status 2 ends the run in the error step. A case with no failing export leaves the fake's
    // answers alone, and its points then go through.
    if (c.failing != nullptr) s.client.SetPointStatus(c.failing, 2);
    for (int i = 0; i < c.presses; ++i) s.Press();
    EXPECT_EQ(s.machine.View().sliderEnabled, c.enabled) << c.presses << (c.failing ? c.failing : "");
  }
  // A reset mid-way leaves the slider as it is; the backlight's disables it.
  Driver pointer(d);
  pointer.client.Open("127.0.0.1", 16236);
  pointer.Press();
  // The abort comes after Start, with the slider on. The step returns to 0 but the slider keeps
  // its state, so a step of 0 doesn't by itself mean that the slider is off.
  pointer.Abort();
  EXPECT_EQ(pointer.machine.Step(), 0);
  EXPECT_TRUE(pointer.machine.View().sliderEnabled);
  Driver backlight(SectionOf("TrimCalibrationPage", 1290));
  backlight.client.Open("127.0.0.1", 16236);
  // One press is Start, which turns on the backlight's slider and its edit together; the abort
  // below has to turn both off again.
  backlight.Press();
  EXPECT_TRUE(backlight.machine.View().sliderEnabled);
  EXPECT_TRUE(backlight.machine.View().editEnabled);
  backlight.Abort();
  EXPECT_FALSE(backlight.machine.View().sliderEnabled);
  EXPECT_FALSE(backlight.machine.View().editEnabled);
  EXPECT_EQ(backlight.client.Calls().back(), "Call HLMK_TrimQuitCalibrateMode");
}

TEST(PanelSectionTest, AbortForgetsAnOutstandingCall) {
  // Works on the machine directly, because Driver finishes each call before it returns and so
  // could never leave one outstanding.
  SectionMachine m(SectionOf("YokeCalibrationPage", 1261));
  ASSERT_EQ(m.Press(0).call.kind, CallKind::EnterCalibrateMode);
  const gaugecal::SectionOutcome out = m.Abort();
  EXPECT_EQ(out.call.kind, CallKind::QuitCalibrateMode);
  // After an abort the first result is taken as that of the quit, the only call the machine still
  // waits for.
  m.Finish(0, 0);  // the quit
  EXPECT_EQ(m.Step(), 0);
  // Nothing is outstanding any more, so this result is refused. Were it accepted, a late success
  // would move the section on to its first point although the mode had already been quit.
  EXPECT_FALSE(m.Finish(0, 0).accepted);  // the enter's late result
  EXPECT_EQ(m.Step(), 0);
  // An idle section is quit as well.
  SectionMachine idle(SectionOf("YokeCalibrationPage", 1265));
  // Abort doesn't look at the step first: a section that was never started asks for the quit call
  // too.
  EXPECT_EQ(idle.Abort().call.kind, CallKind::QuitCalibrateMode);
}

// ---- Console calibration --------------------------------------------------------------------

// Each console section run through the fake from Start to its return to
// Start: the calls it makes in order, its texts and its group.
TEST(ConsoleCalibrationTest, EachSectionRunsItsOwnExports) {
  // One row for each section. Export names leave out the HLMK_ prefix, which is added when the
  // expected calls are built, and success holds only the part of the final text that varies.
  struct Case {
    int button, group;
    const char* caption;
    const char* idle;
    const char* first;  // the prompt after Start
    std::vector<const char*> exports;  // points, then save
    const char* success;
  };
  const std::string pointerTail =
      ",by moving the slider below or by clicking on the left or right arrows ,and click the 'Next' button";
  // The Flaps Pointer row keeps a pointer into this string through c_str, so the string has to
  // exist before the table and stay unchanged for as long as the table is used.
  const std::string pointerFirst = "Please set the Flaps pointer to the minimum position (UP)" + pointerTail;
  // The rows stand in the order of the page's sections, since the loop below pairs the two by
  // index. A section moved on the page needs its row moved as well.
  const Case cases[] = {
      {1290, 1291, "Back Light maximum", "Click the Start button to Console backlight calibration",
       "Please set the Console maximum backlight.and click the 'Next' button",
       {"ConsoleGaugeCalibrateBackLight", "ConsoleGaugeCalibrateBackLightSave"}, "Console backlight"},
      {1265, 1262, "Roll(Ailerons)", "Click the Start button to Roll(Ailerons) calibration",
       "Please set the Roll(Ailerons) to the minimum position (Turn Left).and click the 'Next' button",
       {"ConsoleCalibrateAileronsMin", "ConsoleCalibrateAileronsMax", "ConsoleCalibrateAileronsCenterNoneLow",
        "ConsoleCalibrateAileronsCenterNoneHigh", "ConsoleCalibrateAileronsSave"},
       "Roll(Ailerons)"},
      {1261, 1267, "Pitch(Elevators)", "Click the Start button to Pitch(Elevators) calibration",
       "Please set the Pitch(Elevators) to the minimum position (Pushed to the inside).and click the 'Next' button",
       {"ConsoleCalibrateElevatorsMin", "ConsoleCalibrateElevatorsMax", "ConsoleCalibrateElevatorsCenterNoneLow",
        "ConsoleCalibrateElevatorsCenterNoneHigh", "ConsoleCalibrateElevatorsSave"},
       "Pitch(Elevators)"},
      {1076, 1266, "Rudder", "Click the Start button to Rudder calibration",
       "Please set the Rudder to the minimum position (Left pedal).and click the 'Next' button",
       {"ConsoleCalibrateRudderMin", "ConsoleCalibrateRudderMax", "ConsoleCalibrateRudderCenterNoneLow",
        "ConsoleCalibrateRudderCenterNoneHight", "ConsoleCalibrateRudderSave"},
       "Rudder"},
      {1274, 1275, "Left Brake", "Click the Start button to Left Brake calibration",
       "Please set the Left Brake to the minimum position (Release Left Brake).and click the 'Next' button",
       {"ConsoleCalibrateLeftBrakeMin", "ConsoleCalibrateLeftBrakeMax", "ConsoleCalibrateLeftBrakeSave"},
       "Left Brake"},
      {1279, 1280, "Right Brake", "Click the Start button to Right Brake calibration",
       "Please set the Right Brake to the minimum position (Release Right Brake).and click the 'Next' button",
       {"ConsoleCalibrateRightBrakeMin", "ConsoleCalibrateRightBrakeMax", "ConsoleCalibrateRightBrakeSave"},
       "Right Brake"},
      {1073, 1249, "Throttle", "Click the Start button to throttle calibration",
       "Please set the Throttle to the minimum position.and click the 'Next' button",
       {"ConsoleCalibrateThrottleMin", "ConsoleCalibrateThrottleMax", "ConsoleCalibrateThrottleSave"}, "throttle"},
      {1074, 1251, "Mixtrue", "Click the Start button to mixture calibration",
       "Please set the Mixture to the minimum position.and click the 'Next' button",
       {"ConsoleCalibrateMixtureMin", "ConsoleCalibrateMixtureMax", "ConsoleCalibrateMixtureSave"}, "Mixture"},
      {1085, 1210, "Flaps", "Click the Start button to Flaps calibration",
       "Please set the Flaps to the minimum position (UP).and click the 'Next' button",
       {"ConsoleCalibrateFlapsUp", "ConsolelCalibrateFlapsFull", "ConsoleCalibrateFlaps10", "ConsoleCalibrateFlaps20",
        "ConsoleCalibrateFlapsSave"},
       "Flaps"},
      {1086, 1211, "Flaps Pointer", "Click the Start button to Flaps Pointer calibration", pointerFirst.c_str(),
       {"ConsoleCalibrateFlapsPointerUp", "ConsoleCalibrateFlapsPointerFull", "ConsoleCalibrateFlapsPointerSave"},
       "Flaps Pointer"},
  };
  const PanelCalibrationPage* page = FindPanelCalibrationPage("ConsoleCalibrationPage");
  ASSERT_NE(page, nullptr);
  // Has to be fatal: the loop indexes both lists with the same i, and a shorter page would be read
  // past its end.
  ASSERT_EQ(page->sections.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.caption);
    const gaugecal::SectionDescriptor& d = page->sections[i];  // in the page's top-to-bottom order
    EXPECT_EQ(d.start, c.button);
    EXPECT_EQ(d.group, c.group);
    EXPECT_EQ(d.caption, c.caption);
    EXPECT_EQ(d.locks.size(), 9u);
    Driver s(d);
    s.client.Open("127.0.0.1", 16236);
    s.client.Clear();
    EXPECT_EQ(s.machine.View().prompt, c.idle);
    s.Press();
    EXPECT_EQ(s.machine.View().prompt, c.first);
    // Start has been pressed already, so what remains is one press for each point and one for the
    // save: two for the backlight, five for an axis with four points.
    for (size_t k = 0; k < c.exports.size(); ++k) s.Press();
    // The middle part is not always the caption. The throttle's is in lower case here, and the
    // mixture's caption is spelt differently from its success text.
    EXPECT_EQ(s.machine.View().prompt, std::string("The ") + c.success +
                                           " calibration success.Please click the OK button to complete the calibration");
    s.Press();
    EXPECT_EQ(s.machine.View().caption, "Start");
    // Builds the full sequence: enter, the points and the save in table order, quit. The
    // backlight's one point and its save thus make four calls.
    std::vector<std::string> want{"Call HLMK_ConsoleEnterCalibrateMode"};
    for (const char* e : c.exports) want.push_back(std::string("Call HLMK_") + e);
    want.push_back("Call HLMK_ConsoleQuitCalibrateMode");
    EXPECT_EQ(s.client.Calls(), want);
  }
  // Leaving the page resets a section that is still running, so that the device isn't left in
  // calibration mode.
  EXPECT_EQ(page->leave, LeavePolicy::ResetRunning);
  // The backlight comes first and the flaps pointer last. Their sliders drive the hardware
  // directly through these exports, apart from the calls that store the points.
  EXPECT_EQ(page->sections[0].live.name, std::string("HLMK_SetConsoleBacklight"));
  EXPECT_EQ(page->sections[9].live.name, std::string("HLMK_SetConsoleFlaps"));
}

// Status 3 gives the comma text at the pitch's last point but the full stop text at its save. The
// blocks use a new driver each, so the answer set in one doesn't reach the other.
TEST(ConsoleCalibrationTest, PitchFlashTextsAndTheSavePrompts) {
  const auto& pitch = SectionOf("ConsoleCalibrationPage", 1261);
  {
    Driver s(pitch);
    s.client.Open("127.0.0.1", 16236);
    s.client.SetPointStatus("HLMK_ConsoleCalibrateElevatorsCenterNoneHigh", 3);
    // Five presses are Start and the four points, so the last of them is the one that answers 3.
    for (int i = 0; i < 5; ++i) s.Press();
    EXPECT_EQ(s.machine.View().prompt, kFlashComma);
    EXPECT_EQ(s.machine.Step(), 10);
  }
  {
    Driver s(pitch);
    s.client.Open("127.0.0.1", 16236);
    s.client.SetPointStatus("HLMK_ConsoleCalibrateElevatorsSave", 3);
    // The same five presses now pass all the points and stop at the save prompt. Only the sixth
    // press makes the save call that fails.
    for (int i = 0; i < 5; ++i) s.Press();
    EXPECT_EQ(s.machine.View().prompt, kAxisSavePrompt);
    s.Press();
    EXPECT_EQ(s.machine.View().prompt, kFlashStop);
  }
  Driver s(SectionOf("ConsoleCalibrationPage", 1290));
  s.client.Open("127.0.0.1", 16236);
  // Start and a single point already lead to the save prompt, as the backlight has no minimum. Its
  // prompt is the form with the full stop, not the one the axes use.
  s.Press();
  s.Press();
  EXPECT_EQ(s.machine.View().prompt, kBacklightSavePrompt);
  EXPECT_EQ(s.machine.View().caption, "Save");
}

}  // namespace
}  // namespace panels
