// The panel and control calibration sections on the shared section machine:
// their descriptors against the texts and calls as written for the pages,
// and the machine's fields these sections use, driven through the calls
// against the recording fake.
#include <gtest/gtest.h>

#include <set>

#include "gaugecal/section_calls.h"
#include "panels/calibration_tables.h"
#include "skelvar/testing/fakes.h"

namespace panels {
namespace {

using gaugecal::CallKind;
using gaugecal::SectionMachine;
using skelvar::testing::FakeHostClient;

const gaugecal::SectionDescriptor& SectionOf(const char* page, int button) {
  for (const gaugecal::SectionDescriptor& d : FindPanelCalibrationPage(page)->sections)
    if (d.start == button) return d;
  throw std::runtime_error("no section");
}

// Drives a section through the fake: each press, then the call it asks for.
struct Driver {
  explicit Driver(const gaugecal::SectionDescriptor& d) : machine(d), d(d) {}
  void Press() { Run(machine.Press(0)); }
  void Abort() { Run(machine.Abort()); }
  void Run(gaugecal::SectionOutcome out) {
    while (out.call.kind != CallKind::None) {
      uint8_t status = 0;
      const int rc = gaugecal::RunSectionCall(client, d, out.call, &status);
      out = machine.Finish(rc, status);
    }
  }
  FakeHostClient client;
  SectionMachine machine;
  const gaugecal::SectionDescriptor& d;
};

TEST(PanelCalibrationTablesTest, SixPagesFourteenSections) {
  size_t sections = 0;
  for (const PanelCalibrationPage& p : PanelCalibrationPages()) {
    sections += p.sections.size();
    std::set<int> order(p.resetOrder.begin(), p.resetOrder.end());
    EXPECT_EQ(order.size(), p.sections.size()) << p.name;
    for (const gaugecal::SectionDescriptor& d : p.sections) {
      EXPECT_TRUE(d.ownCalibrateMode);
      EXPECT_EQ(d.errorStep, 10);
      EXPECT_EQ(d.status3Texts.size(), d.pointPrompts.size() + 1) << d.idlePrompt;
      EXPECT_EQ(d.pointExports.size(), d.pointPrompts.size()) << d.idlePrompt;
      EXPECT_EQ(d.locks.size(), p.sections.size() - 1) << d.idlePrompt;
      EXPECT_NE(d.exports.save, nullptr);
    }
  }
  EXPECT_EQ(PanelCalibrationPages().size(), 6u);
  EXPECT_EQ(sections, 14u);
}

TEST(PanelCalibrationTablesTest, PromptsAsWritten) {
  const auto& pointer = SectionOf("ThrottleCalibrationPage", 1086);
  EXPECT_EQ(pointer.idlePrompt, "Click the Start button to Flaps pointer calibration");
  EXPECT_EQ(pointer.ReturnIdlePrompt(), "Click the Start button to Flaps Pointer calibration");
  EXPECT_EQ(pointer.pointPrompts[1],
            "Please set the Flaps pointer to the maximum position (FULL),by moving the slider below or by clicking on "
            "the left or right arrows ,and click the 'Next' button");
  const auto& mixture = SectionOf("ThrottleCalibrationPage", 1074);
  EXPECT_EQ(mixture.idlePrompt, "Click the Start button to mixture calibration");
  EXPECT_EQ(mixture.successText,
            "The Mixture calibration success.Please click the OK button to complete the calibration");
  EXPECT_EQ(mixture.savePrompt, "Please click the Save button to save the calibrate data");
  const auto& flaps = SectionOf("ThrottleCalibrationPage", 1085);
  EXPECT_EQ(flaps.pointPrompts[2], "Please set the Flaps to the 10° position.and click the 'Next' button");
  const auto& pitch = SectionOf("YokeCalibrationPage", 1261);
  EXPECT_EQ(pitch.pointPrompts[2],
            "Please set the Pitch(Elevators) at the center low position (Center None Inside).and click the 'Next' "
            "button");
  EXPECT_EQ(std::string(pitch.pointExports[3].name), "HLMK_YokeCalibrateElevatorsCenterNoneHigh");
  const auto& rudder = SectionOf("RudderCalibrationPage", 1076);
  EXPECT_EQ(std::string(rudder.pointExports[3].name), "HLMK_RudderCalibrateRudderCenterNoneHight");
  const auto& backlight = SectionOf("BreakerCalibrationPage", 1290);
  EXPECT_EQ(backlight.idlePrompt, "Click the Start button to Circuit Breaker backlight calibration");
  EXPECT_EQ(backlight.pointPrompts[0],
            "Please set the Circuit Breaker maximum backlight.and click the 'Next' button");
  EXPECT_EQ(backlight.savePrompt, "Please click the Save button to save the calibrate data.");
  EXPECT_EQ(backlight.sliderMin, 1);
  const auto& trim = SectionOf("TrimCalibrationPage", 1286);
  EXPECT_EQ(trim.successText, "The Trim calibration success.Please click the OK button to complete the calibration");
  EXPECT_EQ(SectionOf("SwitchCalibrationPage", 1290).startAction, gaugecal::StartAction::SliderToMaximum);
  EXPECT_EQ(SectionOf("ThrottleCalibrationPage", 1290).startAction, gaugecal::StartAction::ForgetBacklight);
  EXPECT_EQ(SectionOf("TrimCalibrationPage", 1290).startAction, gaugecal::StartAction::None);
}

TEST(PanelSectionTest, ACompleteRunCallsEnterEachPointSaveAndQuit) {
  Driver s(SectionOf("RudderCalibrationPage", 1274));
  s.client.Open("127.0.0.1", 16236);
  s.client.Clear();
  for (int i = 0; i < 4; ++i) s.Press();
  EXPECT_EQ(s.machine.View().prompt,
            "The Left Brake calibration success.Please click the OK button to complete the calibration");
  EXPECT_EQ(s.machine.Step(), 4);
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
  s.client.SetCommandResult("HLMK_YokeEnterCalibrateMode", 258);
  s.Press();
  EXPECT_EQ(s.machine.View().prompt, gaugecal::kTimeoutText);
  EXPECT_EQ(s.machine.View().caption, "OK");
  EXPECT_EQ(s.machine.Step(), 10);
  s.Press();
  EXPECT_EQ(s.machine.View().prompt, "Click the Start button to Roll(Ailerons) calibration");
  EXPECT_EQ(s.client.Calls().back(), "Call HLMK_YokeQuitCalibrateMode");
}

TEST(PanelSectionTest, MixtureMaximumStatusTexts) {
  for (auto [status, text] : std::vector<std::pair<uint8_t, const char*>>{
           {3, kFlashStop}, {2, gaugecal::kRangeText}, {4, nullptr}, {1, nullptr}}) {
    Driver s(SectionOf("ThrottleCalibrationPage", 1074));
    s.client.Open("127.0.0.1", 16236);
    s.client.SetPointStatus("HLMK_ThrottlePanelCalibrateMixtureMax", status);
    s.Press();
    s.Press();
    s.Press();
    if (text != nullptr) {
      EXPECT_EQ(s.machine.View().prompt, text) << int(status);
      EXPECT_EQ(s.machine.Step(), 10);
    } else {
      EXPECT_EQ(s.machine.View().prompt, kAxisSavePrompt) << int(status);
    }
  }
  // The minimum's status 3 is the comma form.
  Driver s(SectionOf("ThrottleCalibrationPage", 1074));
  s.client.Open("127.0.0.1", 16236);
  s.client.SetPointStatus("HLMK_ThrottlePanelCalibrateMixtureMin", 3);
  s.Press();
  s.Press();
  EXPECT_EQ(s.machine.View().prompt, kFlashComma);
}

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
    if (c.failing != nullptr) s.client.SetPointStatus(c.failing, 2);
    for (int i = 0; i < c.presses; ++i) s.Press();
    EXPECT_EQ(s.machine.View().sliderEnabled, c.enabled) << c.presses << (c.failing ? c.failing : "");
  }
  // A reset mid-way leaves the slider as it is; the backlight's disables it.
  Driver pointer(d);
  pointer.client.Open("127.0.0.1", 16236);
  pointer.Press();
  pointer.Abort();
  EXPECT_EQ(pointer.machine.Step(), 0);
  EXPECT_TRUE(pointer.machine.View().sliderEnabled);
  Driver backlight(SectionOf("TrimCalibrationPage", 1290));
  backlight.client.Open("127.0.0.1", 16236);
  backlight.Press();
  EXPECT_TRUE(backlight.machine.View().sliderEnabled);
  EXPECT_TRUE(backlight.machine.View().editEnabled);
  backlight.Abort();
  EXPECT_FALSE(backlight.machine.View().sliderEnabled);
  EXPECT_FALSE(backlight.machine.View().editEnabled);
  EXPECT_EQ(backlight.client.Calls().back(), "Call HLMK_TrimQuitCalibrateMode");
}

TEST(PanelSectionTest, AbortForgetsAnOutstandingCall) {
  SectionMachine m(SectionOf("YokeCalibrationPage", 1261));
  ASSERT_EQ(m.Press(0).call.kind, CallKind::EnterCalibrateMode);
  const gaugecal::SectionOutcome out = m.Abort();
  EXPECT_EQ(out.call.kind, CallKind::QuitCalibrateMode);
  m.Finish(0, 0);  // the quit
  EXPECT_EQ(m.Step(), 0);
  EXPECT_FALSE(m.Finish(0, 0).accepted);  // the enter's late result
  EXPECT_EQ(m.Step(), 0);
  // An idle section is quit as well.
  SectionMachine idle(SectionOf("YokeCalibrationPage", 1265));
  EXPECT_EQ(idle.Abort().call.kind, CallKind::QuitCalibrateMode);
}

}  // namespace
}  // namespace panels
