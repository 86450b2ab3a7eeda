// The gauge calibration container and its pages, offscreen, against the
// recording fakes: opening and Back with their commands, a gauge that
// vanishes, re-opening, the live values, Set, the locks, the busy page while
// a job runs, complete runs as a technician drives them, and every text a
// section can show whole beside its buttons.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "gaugecal/gauge_pages.h"
#include "instruments/calibration_pages.h"
#include "instruments/hardware_test_window.h"
#include "instruments/testing/fake_window.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/testing/layout_check.h"

namespace instruments {
namespace {

using skelvar::testing::FakeConfirmer;
using skelvar::testing::FakeHostClient;
using skelvar::testing::FakeProcesses;

constexpr int kCalibrationMenu = 1419;  // the window's "Gauge" calibration button

// Fixture that drives the gauge pages through real button clicks while the fake client records the
// commands. Jobs handed to the window run at once by default. With queueJobs set they wait in a
// deque, so a test can look at the page between the start of a call and its end.
class CalibrationTest : public testing::FakeWindowTest {
 protected:
  CalibrationTest() : FakeWindowTest("/opt/My Sim") {}

  // The order matters. The runner must be in place before a page opens, because opening already
  // hands over a job. The counts must be set before Refresh, because a gauge's button is enabled
  // only while its block counts exactly one device.
  void SetUp() override {
    window.SetJobRunner([this](const QString& name, std::function<void()> job) {
      // The name is recorded when the job is handed over, not when it runs, so jobNames also shows
      // jobs still waiting in the queue.
      jobNames.push_back(name.toStdString());
      if (queueJobs) {
        jobs.push_back(std::move(job));
      } else {
        job();
      }
    });
    Gauges()->SetLog([this](const std::string& line) { log.push_back(line); });
    window.show();
    for (const gaugecal::CalibrationPage& p : gaugecal::CalibrationPages()) status.record.SetCount(p.block, 1);
    Refresh();
    window.ButtonById(kCalibrationMenu)->click();
    // Drops whatever showing the window and opening the container recorded, so Commands() in a
    // test starts with the test's own actions.
    client.Clear();
  }

  GaugeCalibrationContainer* Gauges() { return window.GaugeCalibration(); }
  // Pages are found by block number, the container's buttons by control id. The two id spaces
  // overlap: 1368 is a button of the container, and on several pages it is also the start button
  // of a section, so it matters which object is asked.
  GaugeCalibrationPage* Page(int block) { return Gauges()->PageOf(block); }
  // A failed ASSERT leaves only this helper, not the calling test, which carries on with the page
  // unopened.
  void Open(int button) {
    QPushButton* b = Gauges()->ButtonById(button);
    ASSERT_NE(b, nullptr) << button;
    b->click();
  }
  // The window has one Back button for both levels: with a page open it returns to the gauge
  // buttons, otherwise it leaves the container.
  void Back() { window.BackButton()->click(); }
  // A section has a single button that serves as Start, Next, Save and OK in turn, so repeated
  // presses walk the whole wizard. Qt's click() does nothing on a disabled button, and the busy
  // and lock tests rely on that.
  void Press(GaugeCalibrationPage* page, int start) {
    QPushButton* b = page->ButtonById(start);
    ASSERT_NE(b, nullptr) << start;
    b->click();
  }
  std::string PromptOf(GaugeCalibrationPage* page, int start) { return page->Prompt(start)->text().toStdString(); }
  std::string CaptionOf(GaugeCalibrationPage* page, int start) {
    return page->ButtonById(start)->text().toStdString();
  }
  // Takes each job off the queue before running it, so a job that hands over another one leaves
  // the deque consistent, and the new job runs in the same loop.
  void RunJobs() {
    while (!jobs.empty()) {
      auto job = std::move(jobs.front());
      jobs.pop_front();
      job();
    }
  }
  // isVisible() is true only if the parents are visible too, so this also depends on the window
  // having been shown in SetUp and on the container being open.
  bool ButtonsShown() {
    for (int id : {1424, 1421, 1422, 1423, 1695, 1698, 1700, 1699, 1701, 1694, 1306, 1368, 1691, 1692, 1560, 1693})
      if (!Gauges()->ButtonById(id)->isVisible()) return false;
    return true;
  }

  bool queueJobs = false;
  std::deque<std::function<void()>> jobs;
  std::vector<std::string> jobNames;
  std::vector<std::string> log;
};

// Both opening commands travel in one job: two commands are recorded but only one job name. Test
// mode has to come first, then calibrate mode.
TEST_F(CalibrationTest, OpeningSendsTestModeThenEntersCalibrateMode) {
  EXPECT_TRUE(Gauges()->isVisible());
  EXPECT_TRUE(ButtonsShown());
  EXPECT_TRUE(window.BackButton()->isVisible());
  Open(1424);
  GaugeCalibrationPage* airspeed = Page(1007);
  EXPECT_TRUE(airspeed->isVisible());
  EXPECT_FALSE(Gauges()->ButtonById(1424)->isVisible());
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_SetAirspeedGaugeMode", "HLMK_AirspeedGaugeEnterCalibrateMode"}));
  EXPECT_EQ(jobNames, std::vector<std::string>{"HLMK_AirspeedGaugeEnterCalibrateMode"});
  EXPECT_EQ(airspeed->EnterModeResult(), 0);

  Press(airspeed, 1368);
  EXPECT_EQ(PromptOf(airspeed, 1368), "Press 'Next' after set the 'AIRSPEED POINTER' to 0 ");
  EXPECT_EQ(CaptionOf(airspeed, 1368), "Next");
}

// Without a connection, opening sends nothing and the page keeps 2250 as its enter result. Start
// checks that result, so it goes straight to the timeout text instead of the first point, and OK
// leads back to idle.
TEST_F(CalibrationTest, OpenedWhileDisconnectedStartShowsTheTimeOut) {
  client.Close();
  client.Clear();
  Open(1424);
  GaugeCalibrationPage* airspeed = Page(1007);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(airspeed->EnterModeResult(), 2250);
  Press(airspeed, 1368);
  EXPECT_EQ(PromptOf(airspeed, 1368), gaugecal::kTimeoutText);
  EXPECT_EQ(CaptionOf(airspeed, 1368), "OK");
  Press(airspeed, 1368);
  EXPECT_EQ(PromptOf(airspeed, 1368), "Press 'Start' for AIRSPEED guage calibration");
  EXPECT_EQ(CaptionOf(airspeed, 1368), "Start");
}

// The page holds one enter result for all its sections. Each Start reads it and fails without
// sending anything, so the command list still holds only the two commands from opening.
TEST_F(CalibrationTest, AGaugeThatDoesNotEnterCalibrateModeRefusesEverySection) {
  client.SetCommandResult("HLMK_FuelGaugeEnterCalibrateMode", 258);
  Open(1692);
  GaugeCalibrationPage* fuel = Page(1012);
  EXPECT_EQ(fuel->EnterModeResult(), 258);
  for (int start : {1444, 1930, 1937}) {
    Press(fuel, start);
    EXPECT_EQ(PromptOf(fuel, start), gaugecal::kTimeoutText) << start;
    // This press is the OK that returns the section to idle before the next one is tried.
    Press(fuel, start);
  }
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_SetFuelGaugeMode", "HLMK_FuelGaugeEnterCalibrateMode"}));
}

// The first Back sends test mode and then quit, as opening sends test mode and then enter. The
// second finds no page open, so it only leaves the container and sends nothing.
TEST_F(CalibrationTest, BackQuitsCalibrateModeAndShowsTheButtonsASecondBackLeaves) {
  Open(1424);
  client.Clear();
  Back();
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_SetAirspeedGaugeMode", "HLMK_AirspeedGaugeQuitCalibrateMode"}));
  EXPECT_FALSE(Page(1007)->isVisible());
  EXPECT_TRUE(Gauges()->isVisible());
  EXPECT_TRUE(ButtonsShown());
  EXPECT_TRUE(window.BackButton()->isVisible());
  EXPECT_TRUE(log.empty());

  client.Clear();
  Back();
  EXPECT_FALSE(Gauges()->isVisible());
  EXPECT_TRUE(window.ButtonById(kCalibrationMenu)->isVisible());
  EXPECT_FALSE(window.BackButton()->isVisible());
  EXPECT_TRUE(Commands().empty());
}

// The quit's result arrives when the page is already left, so the log is the only place the
// failure is checked: one line with the command's name and the result in brackets.
TEST_F(CalibrationTest, AFailedQuitAtBackIsLogged) {
  client.SetCommandResult("HLMK_CompassGaugeQuitCalibrateMode", 258);
  Open(1423);
  Back();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("HLMK_CompassGaugeQuitCalibrateMode failed (258)"), std::string::npos) << log[0];
}

// A count of 2 closes the page just as a missing gauge would, since the button needs exactly one
// device. Unlike Back, this way out sends no quit command.
TEST_F(CalibrationTest, AVanishedGaugeClosesItsPageWithoutACommand) {
  Open(1424);
  client.Clear();
  status.record.SetCount(1007, 2);
  Refresh();
  EXPECT_FALSE(Page(1007)->isVisible());
  EXPECT_TRUE(ButtonsShown());
  EXPECT_TRUE(window.BackButton()->isVisible());
  EXPECT_FALSE(Gauges()->ButtonById(1424)->isEnabled());
  EXPECT_TRUE(Commands().empty());

  status.record.SetCount(1007, 1);
  Refresh();
  EXPECT_TRUE(Gauges()->ButtonById(1424)->isEnabled());
  // Zero devices disable a button as well, here on a gauge whose page was never opened.
  status.record.SetCount(1008, 0);
  Refresh();
  EXPECT_FALSE(Gauges()->ButtonById(1421)->isEnabled());
}

// The reset belongs to opening, not to leaving. One Start and four Next presses bring the pointer
// to step 5; Back keeps that step, and the next Open puts both sections back to step 0 with their
// first values, 255 for the backlight and 0 for the pointer.
TEST_F(CalibrationTest, ReopeningResetsEverySection) {
  Open(1424);
  GaugeCalibrationPage* airspeed = Page(1007);
  Press(airspeed, 1368);
  for (int i = 0; i < 4; ++i) Press(airspeed, 1368);
  EXPECT_EQ(airspeed->Machine(1368)->Step(), 5);
  EXPECT_FALSE(airspeed->ButtonById(1500)->isEnabled());  // locked
  Back();
  EXPECT_EQ(airspeed->Machine(1368)->Step(), 5);  // Back does not reset
  Open(1424);
  for (int start : {1500, 1368}) {
    EXPECT_EQ(airspeed->Machine(start)->Step(), 0);
    EXPECT_EQ(CaptionOf(airspeed, start), "Start");
    EXPECT_TRUE(airspeed->ButtonById(start)->isEnabled());
    EXPECT_FALSE(airspeed->Slider(start)->isEnabled());
    EXPECT_FALSE(airspeed->Edit(start)->isEnabled());
  }
  EXPECT_EQ(PromptOf(airspeed, 1368), "Press 'Start' for AIRSPEED guage calibration");
  EXPECT_EQ(PromptOf(airspeed, 1500), "Press'Start' for AIRSPEED guage light calibration");
  EXPECT_EQ(airspeed->Slider(1500)->value(), 255);
  EXPECT_EQ(airspeed->Slider(1368)->value(), 0);
  EXPECT_EQ(airspeed->Edit(1368)->text(), "0");
}

// One Start, sixteen Next and one Save make eighteen presses. Start sends nothing, each Next sends
// one point and Save sends its own command, hence sixteen equal commands followed by one save.
TEST_F(CalibrationTest, AltimeterPressureSavesAtTheEighteenthPress) {
  Open(1421);
  GaugeCalibrationPage* altimeter = Page(1008);
  client.Clear();
  Press(altimeter, 1604);  // 1: Start
  for (int k = 1; k <= 16; ++k) {
    EXPECT_EQ(CaptionOf(altimeter, 1604), "Next") << k;
    Press(altimeter, 1604);  // 2..17: Next
  }
  EXPECT_EQ(PromptOf(altimeter, 1604), "Press'Save' before finish");
  EXPECT_EQ(CaptionOf(altimeter, 1604), "Save");
  Press(altimeter, 1604);  // 18: Save
  EXPECT_EQ(PromptOf(altimeter, 1604), "The Pressure calibration success.Please click the OK button to complete the calibration");
  std::vector<std::string> expected(16, "HLMK_AltimeterGaugeCalibrateAirPressure");
  expected.push_back("HLMK_AltimeterGaugeCalibrateAirPressureSave");
  EXPECT_EQ(Commands(), expected);
  // A successful save does not free the other sections yet; they stay locked until OK takes this
  // one back to idle.
  for (int start : {1447, 1368, 1498, 1502}) EXPECT_FALSE(altimeter->ButtonById(start)->isEnabled());
  Press(altimeter, 1604);  // OK
  for (int start : {1447, 1368, 1498, 1502}) EXPECT_TRUE(altimeter->ButtonById(start)->isEnabled());
}

// The lock set at Start outlives the failure: the backlight section stays disabled while the error
// text is up and is freed only by the OK press.
TEST_F(CalibrationTest, AFailedPointShowsItsTextAndFreesTheLocks) {
  Open(1424);
  GaugeCalibrationPage* airspeed = Page(1007);
  client.SetCommandResult("HLMK_AirspeedGaugeCalibratePointer", 258);
  Press(airspeed, 1368);
  EXPECT_FALSE(airspeed->ButtonById(1500)->isEnabled());
  Press(airspeed, 1368);
  EXPECT_EQ(PromptOf(airspeed, 1368), gaugecal::kTimeoutText);
  EXPECT_FALSE(airspeed->ButtonById(1500)->isEnabled());
  Press(airspeed, 1368);
  EXPECT_TRUE(airspeed->ButtonById(1500)->isEnabled());
  EXPECT_EQ(CaptionOf(airspeed, 1368), "Start");
}

// A refresh sends a value only when the slider differs from what the page has cached. On a fresh
// page the backlight differs for each gauge listed, but only some pointers do, so the expected
// lists differ in length. A second refresh finds the caches up to date and sends nothing.
TEST_F(CalibrationTest, FirstRefreshSendsTheBacklightAndThePointersWhoseCachesStartAtOne) {
  struct Case {
    int button;
    int block;
    // The commands expected from the first refresh, compared in this order.
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases{
      {1424, 1007, {"HLMK_SetAirspeedGaugeBacklight"}},
      {1421, 1008, {"HLMK_SetAltimeterGaugeBacklight"}},
      {1422, 1009, {"HLMK_SetAttitudeGaugeBacklight"}},
      {1423, 1010, {"HLMK_SetCompassGaugeBacklight"}},
      {1695, 1021, {"HLMK_SetVerticalSpeedGaugeBacklight", "HLMK_SetVerticalSpeedGaugePointer"}},
      {1698, 1014,
       {"HLMK_SetTempPressureGaugeBacklight", "HLMK_SetTempPressureGaugeTemperaturePointer",
        "HLMK_SetTempPressureGaugePressurePointer"}},
      {1700, 1022, {"HLMK_SetTachmeterGaugeBacklight", "HLMK_SetTachmeterGaugePointer"}},
      {1699, 1015,
       {"HLMK_SetPullAmmeterGaugeBacklight", "HLMK_SetPullAmmeterGaugeSuctionPointer",
        "HLMK_SetPullAmmeterGaugeAmmeterPointer"}},
      {1701, 1019, {"HLMK_SetVor2IndicatorGaugeBacklight", "HLMK_SetVor2IndicatorGaugeNavPointer"}},
      {1694, 1017,
       {"HLMK_SetHeadingIndicatorGaugeBacklight", "HLMK_SetHeadingIndicatorGaugeHeadingGyroPointer",
        "HLMK_SetHeadingIndicatorGaugeAutoPilotHeadingBugPointer"}},
      {1306, 1020, {"HLMK_SetAdfIndicatorGaugeBacklight", "HLMK_SetAdfIndicatorGaugePointer"}},
      {1368, 1011, {"HLMK_SetDigitalClockBacklight"}},
      {1691, 1018, {"HLMK_SetVor1IndicatorGaugeBacklight"}},
      {1692, 1012,
       {"HLMK_SetFuelGaugeBacklight", "HLMK_SetFuelGaugeLeftFuelPointer", "HLMK_SetFuelGaugeRightFuelPointer"}},
      {1560, 1013,
       {"HLMK_SetFuelFlowGaugeBacklight", "HLMK_SetFuelFlowGaugeGasTemperaturePointer",
        "HLMK_SetFuelFlowGaugeFuelFlowPointer"}},
      {1693, 1016,
       {"HLMK_SetTurnCoordinatorGaugeBacklight", "HLMK_SetTurnCoordinatorGaugeTurnSpeedPointer",
        "HLMK_SetTurnCoordinatorGaugeTurnCoordinatorPointer"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    Open(c.button);
    // Removes the mode and enter commands of the opening, leaving only what the refresh sends.
    client.Clear();
    Refresh();
    EXPECT_EQ(Commands(), c.sent);
    GaugeCalibrationPage* page = Page(c.block);
    // The first section in each of these pages' specs is its backlight, which starts at 255.
    EXPECT_EQ(page->Cached(page->Spec().sections.front().start), 255);
    EXPECT_EQ(page->Edit(page->Spec().sections.front().start)->text(), "255");
    client.Clear();
    Refresh();  // nothing changed: nothing sent
    EXPECT_TRUE(Commands().empty());
    // Returns to the container's buttons so that the next case can open its own page.
    Back();
  }
}

// This slider feeds no live command: a refresh copies its position into the edit box and nothing
// goes out. The first command comes from Next.
TEST_F(CalibrationTest, AnAspectSliderSendsNothing) {
  Open(1691);
  GaugeCalibrationPage* vor1 = Page(1018);
  // Gets the page's first live values out of the way, so that the later refresh could send
  // something only because of the slider.
  Refresh();
  Press(vor1, 1961);
  client.Clear();
  ASSERT_TRUE(vor1->Slider(1961)->isEnabled());
  vor1->Slider(1961)->setValue(1234);
  Refresh();
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(vor1->Edit(1961)->text(), "1234");
  Press(vor1, 1961);  // Next: the input takes its first position
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_CalibrateVor1IndicatorGaugePotential"});
}

// Typed values are clamped to the range of the section's slider, so 300 becomes 255 here. Only the
// clamped value reaches the slider, the cache and the edit box.
TEST_F(CalibrationTest, ThreeHundredInABacklightBoxSends255) {
  Open(1700);
  GaugeCalibrationPage* rpm = Page(1022);
  Refresh();
  // Moves the cache away from its first value of 255. Without this step the clamped 300 would
  // equal the cache and the refresh would send nothing.
  rpm->Slider(1444)->setValue(100);
  Refresh();
  EXPECT_EQ(rpm->Cached(1444), 100);
  client.Clear();
  rpm->Edit(1444)->setText("300");
  rpm->SetButton(1444)->click();  // Set works while the section is idle
  EXPECT_EQ(rpm->Slider(1444)->value(), 255);
  Refresh();
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetTachmeterGaugeBacklight"});
  EXPECT_EQ(rpm->Cached(1444), 255);
  EXPECT_EQ(rpm->Edit(1444)->text(), "255");

  // atoi-style: blanks, sign and the digits that follow; nothing numeric is 0.
  rpm->Edit(1906)->setText("  42abc");
  rpm->SetButton(1906)->click();
  EXPECT_EQ(rpm->Slider(1906)->value(), 42);
  // The sign is read, giving -7, which is then clamped to the lower end, 0.
  rpm->Edit(1906)->setText("-7");
  rpm->SetButton(1906)->click();
  EXPECT_EQ(rpm->Slider(1906)->value(), 0);
  // This pointer's upper end is 4095, where the backlight above stopped at 255: the limit belongs
  // to the section.
  rpm->Edit(1906)->setText("99999");
  rpm->SetButton(1906)->click();
  EXPECT_EQ(rpm->Slider(1906)->value(), 4095);
}

// Start sends the slider's position again even though the refresh before it had already sent 700
// and nothing has changed since. It also locks the page's other two sections.
TEST_F(CalibrationTest, APointerSectionSendsItsSliderAtStartAndLocks) {
  Open(1694);
  GaugeCalibrationPage* heading = Page(1017);
  Refresh();
  heading->Slider(1944)->setValue(700);
  Refresh();
  client.Clear();
  Press(heading, 1944);
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetHeadingIndicatorGaugeHeadingGyroPointer"});
  EXPECT_FALSE(heading->ButtonById(1444)->isEnabled());
  EXPECT_FALSE(heading->ButtonById(1951)->isEnabled());
  // The heading's backlight locks only the gyro.
  Press(heading, 1944);  // Next
  Press(heading, 1944);  // Save
  Press(heading, 1944);  // OK
  // The full run of Start, Next, Save and OK must end first, because the backlight cannot be
  // started while the gyro section holds it locked.
  EXPECT_TRUE(heading->ButtonById(1444)->isEnabled());
  Press(heading, 1444);
  EXPECT_FALSE(heading->ButtonById(1944)->isEnabled());
  // Locks need not be mutual: the gyro section locks 1951, but the backlight leaves it free.
  EXPECT_TRUE(heading->ButtonById(1951)->isEnabled());
}

// The group still shows its prompt, but its buttons are hidden and its slider and edit box
// disabled. Running a neighbouring section, with the locking that goes with it, must not enable
// its start button.
TEST_F(CalibrationTest, TheSlipGroupCannotBeUsed) {
  Open(1693);
  GaugeCalibrationPage* tsi = Page(1016);
  EXPECT_FALSE(tsi->ButtonById(2018)->isVisible());
  EXPECT_FALSE(tsi->SetButton(2018)->isVisible());
  EXPECT_FALSE(tsi->Slider(2018)->isEnabled());
  EXPECT_FALSE(tsi->Edit(2018)->isEnabled());
  EXPECT_EQ(PromptOf(tsi, 2018), "Press 'Start' for SLIP Coordinator calibration");
  Press(tsi, 2008);
  Press(tsi, 2008);
  Press(tsi, 2008);
  Press(tsi, 2008);
  EXPECT_FALSE(tsi->ButtonById(2018)->isEnabled());
}

// Start on this section sends an enter command of its own, on top of the one sent when the page
// opened, and its OK sends the matching quit.
TEST_F(CalibrationTest, TheAttitudeBacklightEntersAndQuitsCalibrateModeItself) {
  Open(1422);
  GaugeCalibrationPage* attitude = Page(1009);
  client.Clear();
  Press(attitude, 1444);
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_AttitudeGaugeEnterCalibrateMode"});
  Press(attitude, 1444);
  Press(attitude, 1444);
  client.Clear();
  Press(attitude, 1444);  // OK: back to idle, out of calibrate mode
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_AttitudeGaugeQuitCalibrateMode"});
  EXPECT_EQ(CaptionOf(attitude, 1444), "Start");
  EXPECT_TRUE(attitude->ButtonById(1512)->isEnabled());
  // ROLL 0 still looks only at the page's result.
  Press(attitude, 1512);
  EXPECT_EQ(CaptionOf(attitude, 1512), "Next");
}

// With jobs queued, the time between starting a call and its end can be examined. The page then
// ignores presses and holds back live values, and the step, prompt and caption change only once
// the job has run.
TEST_F(CalibrationTest, WhileAJobRunsThePageIsBusy) {
  queueJobs = true;
  Open(1424);
  GaugeCalibrationPage* airspeed = Page(1007);
  EXPECT_TRUE(airspeed->Busy());
  EXPECT_TRUE(Commands().empty());  // the enter job has not run yet
  Press(airspeed, 1368);
  EXPECT_EQ(airspeed->Machine(1368)->Step(), 0);  // waits
  EXPECT_FALSE(airspeed->ButtonById(1368)->isEnabled());
  Refresh();
  EXPECT_TRUE(Commands().empty());  // live values wait too
  RunJobs();
  EXPECT_FALSE(airspeed->Busy());
  EXPECT_TRUE(airspeed->ButtonById(1368)->isEnabled());
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_SetAirspeedGaugeMode", "HLMK_AirspeedGaugeEnterCalibrateMode"}));

  Refresh();
  Press(airspeed, 1368);
  airspeed->Slider(1368)->setValue(300);
  client.Clear();
  Press(airspeed, 1368);  // Next: a point job is queued
  EXPECT_TRUE(airspeed->Busy());
  EXPECT_EQ(CaptionOf(airspeed, 1368), "Next");
  Press(airspeed, 1368);  // a second press while it runs does nothing
  // The other section is blocked too, so neither press adds a second job to the queue.
  Press(airspeed, 1500);
  Refresh();
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(jobs.size(), 1u);
  RunJobs();
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_AirspeedGaugeCalibratePointer"});
  // The step moves from 1 to 2 only after the point's result is in, not at the press.
  EXPECT_EQ(airspeed->Machine(1368)->Step(), 2);
  EXPECT_EQ(PromptOf(airspeed, 1368), "Press 'Next' after set the 'AIRSPEED POINTER' to 20");
  client.Clear();
  Refresh();  // the slider moved while the page was busy: sent now
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetAirspeedGaugePointer"});
}

// Set stays usable during a call because it only moves the slider. The command for the new
// position waits for the first refresh after the call, so the gauge gets the point first and the
// move second.
TEST_F(CalibrationTest, SetWorksWhileACallIsOutAndItsPositionFollowsTheCall) {
  queueJobs = true;
  Open(1424);
  RunJobs();
  GaugeCalibrationPage* airspeed = Page(1007);
  Refresh();
  Press(airspeed, 1368);  // Start
  Press(airspeed, 1368);  // Next: the first point's call waits
  ASSERT_TRUE(airspeed->Busy());
  EXPECT_FALSE(airspeed->ButtonById(1368)->isEnabled());  // the wizard waits for the call
  EXPECT_TRUE(airspeed->SetButton(1368)->isEnabled());
  EXPECT_TRUE(airspeed->SetButton(1500)->isEnabled());
  airspeed->Edit(1368)->setText("420");
  airspeed->SetButton(1368)->click();
  EXPECT_EQ(airspeed->Slider(1368)->value(), 420);
  client.Clear();
  Refresh();
  EXPECT_TRUE(Commands().empty()) << "nothing goes out in the middle of the handshake";
  RunJobs();
  EXPECT_TRUE(airspeed->ButtonById(1368)->isEnabled());
  // A start button can be held back for two separate reasons, a running call or another section's
  // lock. The end of the call clears only the first.
  EXPECT_FALSE(airspeed->ButtonById(1500)->isEnabled()) << "still locked by the running section";
  Refresh();
  // Nothing was cleared since the Set press, so this list also proves the order: point, then the
  // pointer at 420.
  EXPECT_EQ(Commands(),
            (std::vector<std::string>{"HLMK_AirspeedGaugeCalibratePointer", "HLMK_SetAirspeedGaugePointer"}));
  EXPECT_EQ(airspeed->Cached(1368), 420);
}

// Back and a second Open only add to the queue behind the waiting point. The page must count as
// busy until the last of the three jobs is done, and the old point's result must not touch the
// sections that reopening has reset.
TEST_F(CalibrationTest, ReopenedWhileAPointRunsThePageWaitsForTheEnterToo) {
  queueJobs = true;
  Open(1424);
  RunJobs();
  GaugeCalibrationPage* airspeed = Page(1007);
  Press(airspeed, 1368);
  Press(airspeed, 1368);  // a point job waits
  Back();
  // The first enter succeeded, so a failing second one shows that the page's result comes from the
  // new enter and not from the earlier one.
  client.SetCommandResult("HLMK_AirspeedGaugeEnterCalibrateMode", 258);
  Open(1424);
  ASSERT_EQ(jobs.size(), 3u);  // point, quit, enter
  // Runs the point and the quit only; the enter stays queued.
  for (int i = 0; i < 2; ++i) {
    auto job = std::move(jobs.front());
    jobs.pop_front();
    job();
    EXPECT_TRUE(airspeed->Busy()) << i;  // the enter has not run yet
  }
  RunJobs();
  EXPECT_FALSE(airspeed->Busy());
  EXPECT_EQ(airspeed->EnterModeResult(), 258);
  EXPECT_EQ(airspeed->Machine(1368)->Step(), 0);  // the late point changed nothing
  Press(airspeed, 1368);
  EXPECT_EQ(PromptOf(airspeed, 1368), gaugecal::kTimeoutText);
}

// Quitting during a point would break into the call, so Back's commands wait in the queue: the
// point completes, then test mode and quit follow.
TEST_F(CalibrationTest, BackWhileAPointRunsQuitsAfterIt) {
  queueJobs = true;
  Open(1424);
  RunJobs();
  GaugeCalibrationPage* airspeed = Page(1007);
  Press(airspeed, 1368);
  Press(airspeed, 1368);
  client.Clear();
  Back();
  RunJobs();
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_AirspeedGaugeCalibratePointer", "HLMK_SetAirspeedGaugeMode",
                                                   "HLMK_AirspeedGaugeQuitCalibrateMode"}));
  EXPECT_FALSE(airspeed->Busy());
}

// Puts each text from a section's descriptor, plus the shared error texts, into its prompt and
// checks the layout of the whole page each time. A longer text in the specs can therefore fail
// here without any change to the page code.
TEST_F(CalibrationTest, EveryTextASectionShowsFitsBesideItsButtons) {
  for (int button : {1424, 1421, 1422, 1423, 1695, 1698, 1700, 1699, 1701, 1694, 1306, 1368, 1691, 1692, 1560, 1693}) {
    Open(button);
    GaugeCalibrationPage* page = nullptr;
    for (const gaugecal::CalibrationPage& spec : gaugecal::CalibrationPages()) {
      // The button id does not tell which block it opens, so the page is found by being the
      // visible one.
      if (Page(spec.block)->isVisible()) page = Page(spec.block);
    }
    ASSERT_NE(page, nullptr) << button;
    for (const gaugecal::SectionDescriptor& d : page->Spec().sections) {
      std::vector<std::string> texts{d.idlePrompt,        d.returnIdlePrompt,   d.savePrompt,        d.successText,
                                     gaugecal::kTimeoutText, gaugecal::kRangeText, gaugecal::kFlashText, d.status3Text};
      texts.insert(texts.end(), d.pointPrompts.begin(), d.pointPrompts.end());
      texts.insert(texts.end(), d.status3Texts.begin(), d.status3Texts.end());
      QLabel* prompt = page->Prompt(d.start);
      const QString shown = prompt->text();
      for (const std::string& text : texts) {
        // Not each section has a text for each case; an empty one is never checked.
        if (text.empty()) continue;
        prompt->setText(QString::fromStdString(text));
        const std::vector<std::string> faults = skelvar::testing::LayoutFaults(page);
        EXPECT_TRUE(faults.empty()) << page->Spec().title << ": " << text << "\n" << skelvar::testing::Lines(faults);
      }
      // Restores the prompt, so the next section is checked beside the text the page really shows.
      prompt->setText(shown);
    }
    Back();
  }
}

// One page step moves the content by ten pixels. The group's position is taken relative to the
// page, so scrolling down shows as a smaller y, and before minus after gives 10.
TEST_F(CalibrationTest, TheAltimeterScrollsTenPixelsAStep) {
  Open(1421);
  instruments::ScrollView* scroller = Page(1008)->Scroller();
  ASSERT_NE(scroller, nullptr);
  // The window has to be low enough for the page to overflow; otherwise the scroll bar's maximum
  // would be 0 and there would be nothing to scroll.
  window.resize(1024, 600);
  // Lets the pending resize and layout events run before the scroll range and positions are read.
  QApplication::processEvents();
  EXPECT_GT(scroller->Vertical()->maximum(), 0);
  EXPECT_EQ(scroller->Vertical()->pageStep(), 10);
  const QPoint before = Page(1008)->Group(1604)->mapTo(Page(1008), QPoint(0, 0));
  scroller->Vertical()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  const QPoint after = Page(1008)->Group(1604)->mapTo(Page(1008), QPoint(0, 0));
  EXPECT_EQ(before.y() - after.y(), 10);
  // Pages need not have a scroller; callers must expect null, as here for the attitude page.
  EXPECT_EQ(Page(1009)->Scroller(), nullptr);
}

}  // namespace
}  // namespace instruments
