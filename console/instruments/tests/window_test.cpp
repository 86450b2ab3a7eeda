// The hardware test window and its gauge pages, offscreen, against the
// recording fakes: the refresh pass, the openers and Back, the gauge rows as
// a technician drives them, and the update entries.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QSignalSpy>
#include <QTest>

#include <QApplication>

#include <cstring>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include <testsupport/temp_folder.h>

#include "instruments/hardware_test_window.h"
#include "consolecontrols/buttons.h"
#include "instruments/window_tables.h"
#include "skelvar/settings.h"
#include "skelvar/status.h"
#include "instruments/testing/fake_window.h"
#include "skelvar/ui.h"
#include "skelvar/testing/console_services.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"

namespace instruments {
namespace {

using skelvar::testing::FakeConfirmer;
using skelvar::testing::FakeHostClient;
using skelvar::testing::FakeProcesses;

// Fixture for the window's tests. Count and the status fields change only the status, and the
// window takes them over at the next Refresh(), so a test sets its counts first, refreshes, and
// then clicks or checks.
class WindowTest : public testing::FakeWindowTest {
 protected:
  // The folder has a space in it on purpose of coverage: the update test expects the started
  // program's path to begin with this very text, unquoted and unescaped.
  WindowTest() : FakeWindowTest("/opt/My Sim") {}

  // Qt reports a child as visible only while its ancestors are shown, so without this every
  // Shown() and MenuShown() would be false.
  void SetUp() override {
    window.show();
  }

  void Count(int type, uint8_t n) { status.record.SetCount(type, n); }
  // A click on a disabled button does nothing in Qt, so the device must be counted and refreshed
  // in before its opener is clicked. The assertion leaves only this helper; the test itself goes
  // on.
  void Click(int id) {
    QPushButton* b = window.ButtonById(id);
    ASSERT_NE(b, nullptr) << id;
    b->click();
  }
  bool Shown(const char* page) { return window.PageByName(page)->isVisible(); }
  // Button 1250 stands for the whole menu. It counts as shown even when disabled, and Back must be
  // hidden as well, since Back belongs to an open page.
  bool MenuShown() { return window.ButtonById(1250)->isVisible() && !window.BackButton()->isVisible(); }
};

// One panel is a usable device, two are a conflict. The refresh that first sees the second panel
// must disable the openers, close the page and send the mode command that Back would have sent.
TEST_F(WindowTest, TwoSwitchPanelsCloseTheOpenPageWithMode1) {
  Count(1001, 1);
  Refresh();
  Click(1072);
  ASSERT_TRUE(Shown(page::kSwitchTest));
  Count(1001, 2);
  // Drops the commands of the opening, so that the list checked below holds only what the closing
  // refresh sends.
  client.Clear();
  Refresh();
  EXPECT_EQ(window.LabelById(1400)->text(), "hardware conflict:");
  EXPECT_FALSE(window.ButtonById(1072)->isEnabled());
  EXPECT_FALSE(window.ButtonById(1074)->isEnabled());
  EXPECT_TRUE(window.ButtonById(1076)->isEnabled());  // the update button is the status updaters' business
  EXPECT_FALSE(Shown(page::kSwitchTest));
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetSwitchPanelMode"});
  EXPECT_TRUE(MenuShown());
}

// A count of 2 is no conflict for type 1038, unlike the switch panel's 1001: all three buttons
// come on. The other three stay disabled because only 1038 was counted.
TEST_F(WindowTest, TwoDa40UnitsKeepTheDa40ButtonsEnabled) {
  Refresh();
  EXPECT_FALSE(window.ButtonById(2253)->isEnabled());
  Count(1038, 2);
  Refresh();
  for (int id : {2253, 2254, 2255}) EXPECT_TRUE(window.ButtonById(id)->isEnabled()) << id;
  for (int id : {2256, 2257, 2258}) EXPECT_FALSE(window.ButtonById(id)->isEnabled()) << id;
}

// The labels start with their template texts, which must not survive the first refresh. One unit
// gives an empty text and so does none; three units of 1005 give the conflict text.
TEST_F(WindowTest, FirstRefreshRewritesAllNineCountLabels) {
  for (const CountLabel& c : CountLabels()) EXPECT_EQ(window.LabelById(c.label)->text(), c.templateText);
  Count(1035, 1);
  Count(1005, 3);
  Refresh();
  for (const CountLabel& c : CountLabels())
    EXPECT_EQ(window.LabelById(c.label)->text(), c.block == 1005 ? "hardware conflict:" : "") << c.label;
}

// With the client open, button 1073 sends a mode and a backlight command. With it closed the page
// and the information box must still work from the status record alone, both on opening and on
// Back.
TEST_F(WindowTest, DeviceButtonWithTheClientClosedOpensAndFillsTheBoxAndSendsNothing) {
  client.Close();
  Count(1002, 1);
  // The serial starts at byte 4 of the block and the version at byte 24. The lengths include the
  // closing NUL: 7 characters and 1 make 8, 5 and 1 make 6.
  std::memcpy(status.record.Block(1002) + 4, "TP-0042", 8);
  std::memcpy(status.record.Block(1002) + 24, "2.1.7", 6);
  status.hostAddress = "127.0.0.5";
  Refresh();
  Click(1073);
  EXPECT_TRUE(Shown(page::kThrottleTest));
  EXPECT_FALSE(window.LabelById(1402)->isVisible());
  EXPECT_EQ(window.LabelById(1137)->text(), "Q.NTHROTTLE PANEL");
  EXPECT_EQ(window.LabelById(1138)->text(), "TP-0042");
  EXPECT_EQ(window.LabelById(1143)->text(), "2.1.7");
  EXPECT_EQ(window.LabelById(1139)->text(), "Running!");
  EXPECT_EQ(window.LabelById(1140)->text(), "127.0.0.5");
  EXPECT_TRUE(Commands().empty());
  Click(1147);
  EXPECT_TRUE(MenuShown());
  // Back resets the information box to its placeholder, so the next device never appears under the
  // old one's name.
  EXPECT_EQ(window.LabelById(1137)->text(), "/");
  EXPECT_TRUE(Commands().empty());
}

// The serial fills bytes 4 to 23 and the version follows at once at byte 24. With no NUL between
// them, reading must stop at the field's 20 bytes, or the Y's would run on into the V's.
TEST_F(WindowTest, ASerialOfTwentyBytesWithoutNulShowsTwentyCharacters) {
  Count(1004, 1);
  std::memset(status.record.Block(1004) + 4, 'Y', 20);
  std::memset(status.record.Block(1004) + 24, 'V', 20);
  Refresh();
  Click(1075);
  EXPECT_EQ(window.LabelById(1138)->text(), QString(20, 'Y'));
  EXPECT_EQ(window.LabelById(1143)->text(), QString(20, 'V'));
}

// Every opener of the window, the commands it sends and those Back sends.
struct BackCase {
  int button;
  const char* page;
  // Command names in the order they are sent; the comparison is of the whole list, so an extra,
  // missing or swapped command fails. An empty list means that nothing may be sent.
  std::vector<std::string> open;
  std::vector<std::string> back;
};

TEST_F(WindowTest, BackFromEveryRowSendsItsCommandsAndReturnsToTheMenu) {
  // One unit of each type: with none the openers would stay disabled, and with two some types
  // would be in conflict.
  for (const BlockPlace& p : BlockPlaces()) Count(p.type, 1);
  Refresh();
  // Where opening sends mode and backlight, Back sends the mode command alone: row 1250 expects
  // two names, then one. Rows that send nothing on opening send nothing on Back either.
  const std::vector<BackCase> cases{
      {1250, page::kPfdTest, {"HLMK_SetG1KPFDMode", "HLMK_SetG1KPFDBacklight"}, {"HLMK_SetG1KPFDMode"}},
      {1251, page::kMfdTest, {"HLMK_SetG1KMFDMode", "HLMK_SetG1KMFDBacklight"}, {"HLMK_SetG1KMFDMode"}},
      {1252, page::kAudioTest, {"HLMK_SetG1KAudioMode", "HLMK_SetG1KAudioBacklight"}, {"HLMK_SetG1KAudioMode"}},
      {1072, page::kSwitchTest, {"HLMK_SetSwitchPanelMode", "HLMK_SetSwitchPanelBacklight"}, {"HLMK_SetSwitchPanelMode"}},
      {1124, page::kBreakerTest, {"HLMK_SetBreakerPanelMode", "HLMK_SetBreakerPanelBacklight"},
       {"HLMK_SetBreakerPanelMode"}},
      {1073, page::kThrottleTest, {"HLMK_SetThrottlePanelMode", "HLMK_SetThrottlePanelBacklight"},
       {"HLMK_SetThrottlePanelMode"}},
      {1075, page::kYokeTest, {"HLMK_SetYokeMode"}, {"HLMK_SetYokeMode"}},
      {1127, page::kRudderTest, {"HLMK_SetRudderMode"}, {"HLMK_SetRudderMode"}},
      {1077, page::kTrimTest, {"HLMK_SetTrimMode", "HLMK_SetTrimBacklight"}, {"HLMK_SetTrimMode"}},
      {1368, page::kPfdCal, {"HLMK_SetG1KPFDMode"}, {"HLMK_SetG1KPFDMode"}},
      {1410, page::kMfdCal, {"HLMK_SetG1KMFDMode"}, {"HLMK_SetG1KMFDMode"}},
      {1411, page::kAudioCal, {"HLMK_SetG1KAudioMode"}, {"HLMK_SetG1KAudioMode"}},
      {1074, page::kSwitchCal, {"HLMK_SetSwitchPanelMode"}, {"HLMK_SetSwitchPanelMode"}},
      {1125, page::kBreakerCal, {"HLMK_SetBreakerPanelMode"}, {"HLMK_SetBreakerPanelMode"}},
      {1241, page::kThrottleCal, {"HLMK_SetThrottlePanelMode"}, {"HLMK_SetThrottlePanelMode"}},
      {1242, page::kYokeCal, {"HLMK_SetYokeMode"}, {"HLMK_SetYokeMode"}},
      {1243, page::kRudderCal, {"HLMK_SetRudderMode"}, {"HLMK_SetRudderMode"}},
      {1244, page::kTrimCal, {"HLMK_SetTrimMode"}, {"HLMK_SetTrimMode"}},
      {1418, page::kGaugeTest, {}, {}},
      {1419, page::kGaugeCal, {}, {}},
      {1420, page::kGaugeUpdate, {}, {}},
      {1561, page::kConsoleTest, {"HLMK_SetConsoleMode"}, {"HLMK_SetConsoleMode"}},
      {1562, page::kConsoleCal, {"HLMK_SetConsoleMode"}, {"HLMK_SetConsoleMode"}},
      {2029, page::kRadioMenu, {}, {}},
      {2187, page::kBell206Test, {}, {}},
      {1589, page::kBell206Cal, {}, {}},
      {2253, page::kDa40Test, {"HLMK_SetDA40NGMode"}, {"HLMK_SetDA40NGMode"}},
      {2254, page::kDa40Cal, {"HLMK_SetDA40NGMode"}, {"HLMK_SetDA40NGMode"}},
      {2256, page::kDa42Test, {"HLMK_SetDA42NGMode"}, {"HLMK_SetDA42NGMode"}},
      {2257, page::kDa42Cal, {"HLMK_SetDA42NGMode"}, {"HLMK_SetDA42NGMode"}},
  };
  // The cases share one window and build on each other: each must end at the menu, because the
  // next one clicks an opener there.
  for (const BackCase& c : cases) {
    client.Clear();
    Click(c.button);
    EXPECT_TRUE(Shown(c.page)) << c.button;
    EXPECT_TRUE(window.BackButton()->isVisible()) << c.button;
    // The opener is hidden along with the rest of the menu while its page is open.
    EXPECT_FALSE(window.ButtonById(c.button)->isVisible()) << c.button;
    EXPECT_EQ(Commands(), c.open) << c.button;
    // Cleared a second time, to tell Back's commands from those of the opening.
    client.Clear();
    Click(1147);
    EXPECT_FALSE(Shown(c.page)) << c.button;
    EXPECT_TRUE(MenuShown()) << c.button;
    EXPECT_EQ(Commands(), c.back) << c.button;
  }
}

TEST_F(WindowTest, EltHobbsBackSendsMode1ToTheDeviceItWasOpenedFor) {
  // The query's result names the device that carries the ELT and Hobbs controls, here the throttle
  // panel's 1002; 0 means no carrier. Button 1078 follows it, and the box and the mode command are
  // those of the named device.
  client.SetCommandResult("HLMK_GetEltHobbsDevice", 1002);
  Count(1002, 1);
  Refresh();
  ASSERT_TRUE(window.ButtonById(1078)->isEnabled());
  client.Clear();
  Click(1078);
  EXPECT_TRUE(Shown(page::kEltHobbs));
  EXPECT_EQ(window.LabelById(1137)->text(), "Q.NTHROTTLE PANEL");
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetThrottlePanelMode"});
  // The carrier flag goes: the pass closes the page, and the throttle panel
  // still gets its mode 1.
  client.SetCommandResult("HLMK_GetEltHobbsDevice", 0);
  client.Clear();
  Refresh();
  EXPECT_FALSE(Shown(page::kEltHobbs));
  EXPECT_FALSE(window.ButtonById(1078)->isEnabled());
  // The carrier query already answers 0 here, so the device to be told must be the one remembered
  // from the opening, not the one asked for now.
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetThrottlePanelMode"});
  EXPECT_TRUE(MenuShown());
}

TEST_F(WindowTest, GaugePageBackReturnsToTheGaugeMenuThenToTheWindowMenu) {
  Count(1007, 1);
  Refresh();
  Click(1418);
  GaugeTestContainer* gauges = window.Gauges();
  ASSERT_TRUE(gauges->isVisible());
  EXPECT_TRUE(window.LabelById(1400)->isVisible());  // a group page leaves the count labels
  client.Clear();
  // The container's own lookup is needed because ids are unique only within one container: 1368 is
  // a calibration opener in the window menu and the clock's button in the gauge menu, and 1424
  // exists on the update page too.
  gauges->ButtonById(1424)->click();
  EXPECT_TRUE(gauges->PageOf(1007)->isVisible());
  EXPECT_FALSE(gauges->ButtonById(1421)->isVisible());
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetAirspeedGaugeMode"});
  client.Clear();
  // Back works one level at a time. The first click closes the gauge page and sends its mode
  // command; the second closes the container, which has no device of its own and so sends nothing.
  Click(1147);
  EXPECT_FALSE(gauges->PageOf(1007)->isVisible());
  EXPECT_TRUE(gauges->isVisible());
  EXPECT_TRUE(gauges->ButtonById(1421)->isVisible());
  EXPECT_TRUE(window.BackButton()->isVisible());
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetAirspeedGaugeMode"});
  client.Clear();
  Click(1147);
  EXPECT_FALSE(gauges->isVisible());
  EXPECT_TRUE(MenuShown());
  EXPECT_TRUE(Commands().empty());
}

TEST_F(WindowTest, AnUnpluggedGaugeClosesItsPageWithoutACommand) {
  Count(1007, 1);
  Refresh();
  Click(1418);
  window.Gauges()->ButtonById(1424)->click();
  // A count of 0 means that no gauge is left to receive a mode command, so the page closes
  // silently. Compare the second switch panel, where the closing refresh does send one.
  Count(1007, 0);
  Count(1008, 1);  // the group stays present
  client.Clear();
  Refresh();
  EXPECT_FALSE(window.Gauges()->PageOf(1007)->isVisible());
  EXPECT_TRUE(window.Gauges()->ButtonById(1424)->isVisible());
  // Back in the gauge menu, the button of the missing gauge stays in place but cannot be clicked.
  EXPECT_FALSE(window.Gauges()->ButtonById(1424)->isEnabled());
  EXPECT_TRUE(window.BackButton()->isVisible());
  EXPECT_TRUE(Commands().empty());
}

TEST_F(WindowTest, FirstRefreshOfEachOpeningSendsEveryRowOnceButTheClockBacklightAt255) {
  for (const Gauge& g : Gauges()) Count(g.block, 1);
  Refresh();
  Click(1418);
  for (const GaugePage& spec : GaugePages()) {
    const Gauge* gauge = FindGauge(spec.block);
    // The second round proves that what was last sent is forgotten at each opening: the rows go
    // out again although no slider has moved.
    for (int opening = 0; opening < 2; ++opening) {
      window.Gauges()->ButtonById(gauge->button)->click();
      // Cleared after the click, since opening the page sends a mode command that is not one of
      // its rows.
      client.Clear();
      Refresh();
      std::vector<std::string> expected;
      // Rows go out in the order of the page's descriptor. The clock's slider 1873 is left out, as
      // it stands at 255 on opening and that value is not sent.
      for (const GaugeRow& r : spec.rows)
        if (!(spec.block == 1011 && r.slider == 1873)) expected.push_back(r.command.name);
      EXPECT_EQ(Commands(), expected) << spec.title;
      client.Clear();
      Refresh();  // an idle page sends nothing
      EXPECT_TRUE(Commands().empty()) << spec.title;
      Click(1147);
    }
  }
  // The clock's backlight goes once it leaves 255.
  window.Gauges()->ButtonById(1368)->click();
  Refresh();
  // The refresh before this has already sent the other rows, so moving from 255 to 200 leaves the
  // backlight as the only change.
  window.Gauges()->GaugePageOf(1011)->Slider(1873)->setValue(200);
  client.Clear();
  Refresh();
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetDigitalClockBacklight"});
}

TEST_F(WindowTest, TypedValuesMoveTheSliderAndRefusedTextsShowTheirMessage) {
  for (const Gauge& g : Gauges()) Count(g.block, 1);
  Refresh();
  Click(1418);
  window.Gauges()->ButtonById(1424)->click();
  GaugeTestPage* airspeed = window.Gauges()->GaugePageOf(1007);
  EXPECT_EQ(airspeed->Box(1431)->text(), "0");
  // Sends the rows due after the opening, so that the refresh after Set has only the pointer left
  // to send.
  Refresh();
  airspeed->Box(1431)->setText("150");
  airspeed->ButtonById(1433)->click();
  // The slider counts in hundredths: 150 typed becomes 150 x 100 = 15000, and the next refresh
  // writes it back into the box as 150.00.
  EXPECT_EQ(airspeed->Slider(1432)->value(), 15000);
  client.Clear();
  Refresh();
  EXPECT_EQ(airspeed->Box(1431)->text(), "150.00");
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetAirspeedGaugePointer"});
  Click(1147);

  window.Gauges()->ButtonById(1368)->click();
  GaugeTestPage* clock = window.Gauges()->GaugePageOf(1011);
  Refresh();
  // The comma is refused, so Set shows the message, puts the box back to the slider's value and
  // leaves the slider at 0. The refresh that follows then finds no change to send.
  clock->Box(1862)->setText("12,5");
  client.Clear();
  clock->ButtonById(1863)->click();
  ASSERT_EQ(confirmer.Messages().size(), 1u);
  EXPECT_EQ(confirmer.Messages()[0].text, "只能输入数字和小数点");
  EXPECT_EQ(clock->Box(1862)->text(), "0");
  EXPECT_EQ(clock->Slider(1861)->value(), 0);
  Refresh();
  EXPECT_TRUE(Commands().empty());
  // (0 - 32) x 5 / 9 = -17.78, so the slider's position is in Fahrenheit while the box shows
  // Celsius.
  EXPECT_EQ(clock->Box(1812)->text(), "-17.78 \xC2\xB0""C");  // 0 °F
  // TIME: 13:05 as Zulu time; the up-downs wrap.
  clock->UpDown(2025)->setValue(13);
  clock->UpDown(2024)->setValue(5);
  // The radio button chooses which time command Set sends. It goes out with the click itself,
  // without waiting for a refresh.
  clock->Radio(2026)->setChecked(true);
  clock->ButtonById(1869)->click();
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetDigitalClockZuluTime"});
  clock->UpDown(2024)->setValue(59);
  clock->UpDown(2024)->stepUp();
  EXPECT_EQ(clock->UpDown(2024)->value(), 0);
  Click(1147);
  // Reopened: the time controls start again, "Local Time" checked.
  window.Gauges()->ButtonById(1368)->click();
  EXPECT_EQ(clock->UpDown(2025)->value(), 0);
  EXPECT_TRUE(clock->Radio(1047)->isChecked());
  Click(1147);

  // VOR 2 status: nothing checked sends nothing; "NAV_F" sends its status.
  window.Gauges()->ButtonById(1701)->click();
  GaugeTestPage* vor2 = window.Gauges()->GaugePageOf(1019);
  client.Clear();
  vor2->ButtonById(2172)->click();
  EXPECT_TRUE(Commands().empty());
  vor2->Radio(1049)->setChecked(true);
  vor2->ButtonById(2172)->click();
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetVor2IndicatorGaugeStatus"});
  Click(1147);

  // HOUR: the digits' Set.
  window.Gauges()->ButtonById(1700)->click();
  GaugeTestPage* tacho = window.Gauges()->GaugePageOf(1022);
  tacho->UpDown(2029)->setValue(1);
  // Drops the mode command sent when the page opened; only the command of Set may remain.
  client.Clear();
  tacho->ButtonById(1732)->click();
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetTachmeterGaugeTime"});
}

// Eight keys typed leave six characters, while setText keeps its whole text. QLineEdit's own
// maximum length would cut both, and so would shorten a value such as 20000.00, which has eight
// characters.
TEST_F(WindowTest, TypingLimitLimitsTypingOnly) {
  Count(1007, 1);
  Refresh();
  Click(1418);
  window.Gauges()->ButtonById(1424)->click();
  GaugeTestPage* airspeed = window.Gauges()->GaugePageOf(1007);
  QLineEdit* box = airspeed->Box(1431);
  box->clear();
  box->setFocus();
  QTest::keyClicks(box, "12345678");
  EXPECT_EQ(box->text(), "123456");
  box->setText("20000.00 long text");
  EXPECT_EQ(box->text(), "20000.00 long text");
}

// A conflict of one gauge disables only that gauge's button, in the test container and on the
// update page alike. The other gauge and the opener 1420 stay usable.
TEST_F(WindowTest, TwoAirspeedGaugesDisable1424OfTheUpdatePageAndLeave1420) {
  Count(1007, 2);
  Count(1008, 1);
  Refresh();
  EXPECT_TRUE(window.ButtonById(1420)->isEnabled());
  EXPECT_FALSE(window.GaugeUpdate()->ButtonById(1424)->isEnabled());
  EXPECT_TRUE(window.GaugeUpdate()->ButtonById(1421)->isEnabled());
  EXPECT_TRUE(window.GaugeUpdate()->ButtonById(1368)->isEnabled());  // no action, never touched
  EXPECT_FALSE(window.Gauges()->ButtonById(1424)->isEnabled());
}

TEST_F(WindowTest, UpdateButtonsRunTheEntryWithTheSnapshotsRole) {
  status.role = 1;
  status.ownG1000 = false;
  Refresh();
  Click(1413);  // PFD on a host computer with a separate G1000 computer
  ASSERT_EQ(confirmer.Messages().size(), 1u);
  EXPECT_EQ(confirmer.Messages()[0].text, kNotLocal);
  status.ownG1000 = true;
  // The entry works from the status taken at the last refresh, so the changed field counts only
  // after this.
  Refresh();
  Click(1413);
  ASSERT_EQ(processes.Started().size(), 1u);
  EXPECT_EQ(processes.Started()[0], "/opt/My Sim/Q.N Device Updata Tool/Q.N Device Updata Tool.exe");
  EXPECT_TRUE(client.Has("Call HLMK_G1KPFDEnterUpdateMode"));
  // With the tool already running, a click must neither start it again nor put the switch panel
  // into update mode; the number of started programs stays at 1.
  processes.AddRunning(kUpdateToolFile);
  client.Clear();
  Click(1076);
  EXPECT_EQ(processes.Started().size(), 1u);
  EXPECT_TRUE(client.Calls().empty() || !client.Has("Call HLMK_SwitchPanelEnterUpdateMode"));
}

TEST_F(WindowTest, MarksMinimumSizeAndSwallowedKeys) {
  window.SetButtonMark(1413, true);
  EXPECT_TRUE(window.ButtonMark(1413));
  window.SetButtonMark(skelvar::kConsoleMark, true);
  EXPECT_TRUE(window.ButtonMark(skelvar::kConsoleMark));
  EXPECT_EQ(window.minimumSize(), QSize(800, 600));
  window.resize(500, 400);
  EXPECT_GE(window.width(), 800);
  Count(1004, 1);
  Refresh();
  Click(1075);
  // Neither Escape on the window nor Return on the Back button may close the open page.
  QTest::keyClick(&window, Qt::Key_Escape);
  QTest::keyClick(window.BackButton(), Qt::Key_Return);
  EXPECT_TRUE(Shown(page::kYokeTest));
  // After a resize every page fills the area right of the information box.
  window.resize(1000, 700);
  const QRect r = window.PageByName(page::kYokeTest)->geometry();
  // The page starts at x = 5 + 205 = 210 and is 1000 - 215 = 785 wide, so it ends at 995 and keeps
  // a margin of 5. The height, 690, leaves 5 above and below.
  EXPECT_EQ(r, QRect(5 + 205, 5, 1000 - 215, 700 - 10));
}

// Minimised (the window system minimises it with the main window), the
// window counts as not shown; Show brings it back on screen.
TEST_F(WindowTest, AMinimisedWindowCountsAsNotShownAndShowBringsItBack) {
  ASSERT_TRUE(window.IsVisible());
  window.showMinimized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.isMinimized(); }));
  // Qt's isVisible() stays true for a minimised window, so IsVisible() has to look at the
  // minimised state too.
  EXPECT_FALSE(window.IsVisible());
  window.Show();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isMinimized());
  EXPECT_TRUE(window.IsVisible());
  // Restored by the window system, it counts as shown again.
  window.showMinimized();
  window.showNormal();
  EXPECT_TRUE(window.IsVisible());
  window.Hide();
  EXPECT_FALSE(window.IsVisible());
}

// The console's "Hardware Test&Set" after the window system minimised the
// main window with the test window and restored the main window: the
// first click brings the test window back, the next one hides it.
TEST(HardwareButton, OpensTheTestWindowAtTheFirstClickAfterAMinimise) {
  const std::string folder = ftdtest::MakeTempFolder("ftd_hwbutton");
  ASSERT_NE(folder, "");
  skelvar::SettingsRecord stored;
  stored.setHostVariant(1);
  stored.setFirstRunDone(1);
  std::filesystem::create_directories(folder + "/Save");
  // The settings must be on disk before the main window starts, because it is given only the
  // folder to work from.
  ASSERT_TRUE(skelvar::SaveSettings(stored, folder + "/Save/Data"));
  FakeHostClient client;
  client.SetState({1, 0, 0, 0});
  FakeProcesses processes;
  FakeConfirmer confirmer;
  skelvar::testing::FakeClock clock;
  skelvar::SettingsRecord settings;
  HardwareTestWindow hardware(client, confirmer, processes, folder);
  skelvar::ConsoleServices services = skelvar::testing::WindowServices(
      client, processes, clock, confirmer, settings, std::make_unique<skelvar::testing::FakePeerLink>());
  // Must be set before the services are moved into the main window. The test window is declared
  // outside the inner block, so it outlives the main window that holds this pointer.
  services.hardware = &hardware;
  {
    skelvar::SkelvarWindow main(skelvar::ConsolePaths::At(folder), std::move(services));
    ASSERT_TRUE(main.Start());
    main.show();
    auto* button = qobject_cast<QPushButton*>(main.Control(skelvar::kIdHardwareTest));
    auto onScreen = [&] { return hardware.isVisible() && !hardware.isMinimized(); };
    button->click();
    ASSERT_TRUE(QTest::qWaitFor(onScreen));
    hardware.showMinimized();
    // The test minimises both windows itself, in place of the window system, and then restores
    // only the main one. The test window is left minimised, which the button must treat as not
    // shown.
    main.showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return main.isMinimized() && hardware.isMinimized(); }));
    main.showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !main.isMinimized(); }));
    button->click();
    EXPECT_TRUE(QTest::qWaitFor(onScreen)) << "the first click did not bring the test window back";
    button->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !hardware.isVisible(); }));
    // The wait succeeds only if the signal arrives while it runs, so the main window has to end
    // from the event loop, after close() has returned.
    QSignalSpy ended(&main, &skelvar::SkelvarWindow::ended);
    main.close();
    ASSERT_TRUE(ended.wait(10000));
  }
  std::filesystem::remove_all(folder);
}

TEST_F(WindowTest, TheStatusPassThreadHandsTheRefreshAndTheButtonsToTheGuiThread) {
  skelvar::HostStatusRecord record;
  record.Block(1001)[47] = 2;  // the shell's record, as its status pass fills it
  // The source holds the record by reference, so a refresh reads the record as it is when the
  // source runs, and the record must live until then.
  window.SetStatusSource([&record] { return StatusFromRecord(record); });
  std::thread pass([&] {
    window.SetButtonMark(1076, true);
    window.RefreshLiveValues();
    window.SetButtonEnabled(1413, false);
  });
  // The GUI thread is blocked here and runs no events. The join returns only because none of the
  // three calls waits for the GUI thread; a blocking hand-over would hang.
  pass.join();
  EXPECT_TRUE(window.ButtonMark(1076));  // answered at once
  // Runs the work queued by the other thread; the label and button changes checked below are made
  // here, on the GUI thread.
  QApplication::processEvents();
  EXPECT_EQ(window.LabelById(1400)->text(), "hardware conflict:");
  EXPECT_FALSE(window.ButtonById(1072)->isEnabled());
  EXPECT_FALSE(window.ButtonById(1413)->isEnabled());
  EXPECT_TRUE(static_cast<CMButton*>(window.ButtonById(1076))->Mark());
}

}  // namespace
}  // namespace instruments
