// The DA42NG test page and the Bell 206 test menu and pages, offscreen, in
// the hardware test window against the recording fakes.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "page_window.h"
#include "page_test_support.h"
#include "instruments/hardware_test_window.h"
#include "instruments/window_tables.h"
#include "panels/bell206_pages.h"
#include "panels/calibration_page.h"
#include "panels/da42_pages.h"
#include "panels/factory.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"

namespace panels {
namespace {

using skelvar::testing::FakeConfirmer;
using skelvar::testing::FakeHostClient;
using skelvar::testing::FakeProcesses;

using panels::testing::Put16;

// Fixture for the DA42NG and Bell 206 tests. A test writes raw values into a device block, calls
// Refresh() to make the pages read them, and checks widgets or the commands recorded by the
// client. Nothing written to a block is expected on screen before the next Refresh().
class Da42BellTest : public testing::PageWindowTest {
 protected:
  // One device of each type is reported before the first Refresh(), because the page buttons are
  // enabled only while their count is exactly 1 and QPushButton ignores click() when disabled. The
  // window is really shown, since isVisible() stays false for children of a hidden window.
  void SetUp() override {
    for (int type : {kDa42Block, kBellCyclicBlock, kBellPedalsBlock, kBellCollectiveBlock})
      status.record.SetCount(type, 1);
    window.resize(1000, 700);
    window.show();
    Refresh();
  }

  // Goes through the window's own button, so the commands of opening are recorded too. The
  // Refresh() belongs to the opening: a test that wants only later commands clears the client
  // after this call.
  Da42TestPage* OpenDa42() {
    window.ButtonById(2256)->click();
    Refresh();
    return Page<Da42TestPage>(instruments::page::kDa42Test);
  }
  BellTestMenu* Bell() { return Page<BellTestMenu>(instruments::page::kBell206Test); }
  // Two levels deep: the window button opens the Bell menu, the menu button opens the page inside
  // it. One window.Back() therefore returns to the menu and not to the main window. The closing
  // Refresh() replaces the page's initial values with those of the block.
  void OpenBell(int button) {
    window.ButtonById(2187)->click();
    Bell()->ButtonById(button)->click();
    Refresh();
  }
};

// ---- DA42NG test page --------------------------------------------------------------------

TEST_F(Da42BellTest, Da42OpensInTestModeSendsTheFloodlightOnceAndBackSendsMode1) {
  client.Clear();
  Da42TestPage* page = OpenDa42();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isVisible());
  // The mode command is recorded by its name alone, so opening and Back leave the same string. The
  // client is cleared between the two to tell them apart.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_SetDA42NGMode", "HLMK_SetDA42NGFloodLight 1"}));
  client.Clear();
  Refresh();
  Refresh();
  EXPECT_TRUE(Commands().empty());  // not on every repaint
  // QAbstractSlider clamps 0 to the minimum of 1, and no command follows from that. Only the move
  // to 80 is sent.
  page->Slider(2277)->setValue(0);  // the range starts at 1
  page->Slider(2277)->setValue(80);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_SetDA42NGFloodLight 80"}));
  client.Clear();
  window.Back();
  EXPECT_FALSE(page->isVisible());
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetDA42NGMode"});
  // Leaving the page must not switch the floodlight off; the level last sent stays with the
  // device.
  for (const std::string& c : Commands()) EXPECT_NE(c, "HLMK_SetDA42NGFloodLight 0");
}

TEST_F(Da42BellTest, Da42GearLedsSendTheWholeGroupIncludingTheUnsafeBit) {
  Da42TestPage* page = OpenDa42();
  client.Clear();
  // Each click toggles one bit and sends the whole group word. Nose is 1 and unsafe is 128, so the
  // three clicks give 1, then 1 + 128 = 129, then 129 - 1 = 128. A page that sent only the clicked
  // LED would put out the others.
  page->Button(16)->click();  // nose
  page->Button(14)->click();  // unsafe
  page->Button(16)->click();  // nose again
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_SetDA42NGLandingGearLed 1",
                                                  "HLMK_SetDA42NGLandingGearLed 129",
                                                  "HLMK_SetDA42NGLandingGearLed 128"}));
  EXPECT_EQ(page->Button(16)->text(), "Off");
  EXPECT_EQ(page->Button(14)->text(), "On");
  client.Clear();
  page->Button(9)->click();     // flaps APP
  page->Button(2318)->click();  // de-ice MIDDLE
  page->Button(2308)->click();  // ELT
  page->Button(2341)->click();  // Hobbs
  page->Button(2341)->click();
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_SetDA42NGFlapsLed 2", "HLMK_SetDA42NGDeIceLed 2",
                                                  "HLMK_SetDA42NGEltLed 1", "HLMK_SetDA42NGHobbs 1",
                                                  "HLMK_SetDA42NGHobbs 0"}));
  // The captions and bits stay across Back and a new opening.
  window.Back();
  // The unsafe bit (128) is still set from before Back, so adding the right gear's 4 sends 132. A
  // group word cleared on opening would send 4 and contradict the caption that still reads On.
  OpenDa42();
  EXPECT_EQ(page->Button(14)->text(), "On");
  client.Clear();
  page->Button(13)->click();  // right
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetDA42NGLandingGearLed 132"});
}

TEST_F(Da42BellTest, Da42TrimControlsAreDisabledAndSendNothing) {
  Da42TestPage* page = OpenDa42();
  client.Clear();
  for (int id : {2342, 2344, 2346, 2343}) {
    EXPECT_FALSE(page->Button(id)->isEnabled()) << id;
    EXPECT_FALSE(page->Button(id)->toolTip().isEmpty()) << id;
    // click() on a disabled button emits nothing, so this checks the disabled state by its effect
    // as well as by the flag.
    page->Button(id)->click();
  }
  EXPECT_FALSE(page->Slider(2280)->isEnabled());
  EXPECT_FALSE(page->TimeEdit()->isEnabled());
  // Disabling a slider stops only the user: setValue() from code still moves it and can emit
  // valueChanged. The empty command list shows that this path sends nothing either.
  page->Slider(2280)->setValue(100);
  EXPECT_TRUE(Commands().empty());
  // The trim bar still shows the trim; the slider's range follows it.
  Put16(Block(kDa42Block), 212, 700);
  Put16(Block(kDa42Block), 216, 200);
  Put16(Block(kDa42Block), 218, 3800);
  Refresh();
  EXPECT_EQ(page->Bar(2339)->Lower(), 200);
  EXPECT_EQ(page->Bar(2339)->Upper(), 3800);
  EXPECT_EQ(page->Bar(2339)->Pos(), 700);
  EXPECT_EQ(page->Slider(2280)->minimum(), 200);
  EXPECT_EQ(page->Slider(2280)->maximum(), 3800);
  // Raising a slider's minimum to 200 pushes a lower value up to 200 and emits valueChanged. A
  // range taken from the block must not turn into a trim command that way.
  EXPECT_TRUE(Commands().empty());
}

TEST_F(Da42BellTest, Da42FuelSelectorsAndLabels) {
  Da42TestPage* page = OpenDa42();
  uint8_t* b = Block(kDa42Block);
  // Words 120, 122 and 124 are the left selector's three calibrated positions and word 116 is its
  // reading. The state changes at the midpoints between neighbours, here (100 + 2000) / 2 = 1050
  // and (2000 + 4000) / 2 = 3000. A reading of 2500 lies between them and gives Cross; 3000 itself
  // still counts as Cross.
  Put16(b, 120, 100);
  Put16(b, 122, 2000);
  Put16(b, 124, 4000);
  Put16(b, 116, 2500);
  Refresh();
  EXPECT_EQ(page->Label(2338)->text(), "Cross");
  EXPECT_EQ(page->Label(2338)->CurrentColour(), Colour::Green);
  Put16(b, 116, 3000);  // on the high midpoint
  Refresh();
  EXPECT_EQ(page->Label(2338)->text(), "Cross");
  EXPECT_EQ(page->FuelState(2338), kFuelCross);
  // Uncalibrated right selector above 0.
  Put16(b, 126, 5);
  Refresh();
  EXPECT_EQ(page->Label(2296)->text(), "Error");
  EXPECT_EQ(page->Label(2296)->CurrentColour(), Colour::Red);
  EXPECT_EQ(page->FuelState(2296), kFuelError);
  // A voter of 3 keeps its label.
  b[50] = 1;
  Refresh();
  EXPECT_EQ(page->Label(2309)->text(), "B");
  b[50] = 3;
  Refresh();
  EXPECT_EQ(page->Label(2309)->text(), "B");
  // Axis range follows the block; the dimmers are fixed.
  Put16(b, 136, 900);
  Put16(b, 140, 300);
  Put16(b, 142, 3900);
  Put16(b, 112, 4000);
  Refresh();
  EXPECT_EQ(page->Bar(2322)->Lower(), 300);
  EXPECT_EQ(page->Bar(2322)->Upper(), 3900);
  EXPECT_EQ(page->Bar(2322)->Pos(), 900);
  EXPECT_EQ(page->Bar(2300)->Upper(), 4096);
  EXPECT_EQ(page->Bar(2300)->Pos(), 4000);
}

TEST_F(Da42BellTest, Da42PageScrollsItsCanvasAndIgnoresTheWheel) {
  Da42TestPage* page = OpenDa42();
  page->resize(600, 400);
  ASSERT_NE(page->HorizontalBar(), nullptr);
  // The bars take 16 pixels each of the client area.
  EXPECT_EQ(page->HorizontalBar()->maximum(), 1100 - 584);
  EXPECT_EQ(page->VerticalBar()->maximum(), 750 - 384);
  const QRect before = page->Control(2302)->geometry();
  // A page step moves the origin by 2 and a line step by 1, whatever the size of the view. The
  // controls move the opposite way by the same amount, hence the translation by (-2, -1).
  page->ScrollBy(Qt::Horizontal, ScrollMove::PageForward);
  page->ScrollBy(Qt::Vertical, ScrollMove::LineForward);
  EXPECT_EQ(page->Origin(), QPoint(2, 1));
  EXPECT_EQ(page->Control(2302)->geometry(), before.translated(-2, -1));
  QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(page, &wheel);
  EXPECT_EQ(page->Origin(), QPoint(2, 1));
  page->resize(620, 420);  // back to the origin
  EXPECT_EQ(page->Origin(), QPoint(0, 0));
}

// ---- Bell 206 test pages ------------------------------------------------------------------------

TEST_F(Da42BellTest, BellCyclicFoldsItsBarsAndShowsTheTrimHat) {
  client.Clear();
  OpenBell(2190);
  auto* page = qobject_cast<BellCyclicTestPage*>(Bell()->PageOf(BellPage::Cyclic));
  ASSERT_TRUE(page->isVisible());
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetBell206YokeMode"});
  EXPECT_FALSE(Bell()->ButtonById(2190)->isVisible());
  // The opening caption differs from "Trim On Empty", which the label takes further down when byte
  // 53 returns from 3 to 0.
  EXPECT_EQ(page->Label(2214)->text(), "Trim Empty");
  uint8_t* b = Block(kBellCyclicBlock);
  // Words 58 and 60 are the axis limits, 62 and 64 the low and high edge of the centre band, CL
  // and CH. The bar cuts the band out: its width of 2100 - 1900 = 200 comes off the upper end, so
  // 3900 becomes 3700. A value inside the band (2000) shows as 1900, one above it (3000) as 3000 -
  // 200 = 2800, and one below it (1000) unchanged.
  Put16(b, 58, 100);
  Put16(b, 60, 3900);
  Put16(b, 62, 1900);
  Put16(b, 64, 2100);
  const std::pair<int, int> cases[] = {{2000, 1900}, {3000, 2800}, {1000, 1000}};
  for (const auto& [value, shown] : cases) {
    Put16(b, 54, static_cast<uint16_t>(value));
    Refresh();
    EXPECT_EQ(page->Bar(2209)->Lower(), 100);
    EXPECT_EQ(page->Bar(2209)->Upper(), 3700);
    EXPECT_EQ(page->Bar(2209)->Pos(), shown) << value;
  }
  // CL > CH: the raw value over min..max.
  Put16(b, 70, 100);
  Put16(b, 72, 3900);
  Put16(b, 74, 2100);
  Put16(b, 76, 1900);
  Put16(b, 66, 3000);
  Refresh();
  EXPECT_EQ(page->Bar(2208)->Upper(), 3900);
  EXPECT_EQ(page->Bar(2208)->Pos(), 3000);
  b[53] = 3;
  Refresh();
  EXPECT_EQ(page->Label(2214)->text(), "Trim On Left");
  EXPECT_EQ(page->Label(2214)->CurrentColour(), Colour::Magenta);
  b[53] = 0;
  Refresh();
  EXPECT_EQ(page->Label(2214)->text(), "Trim On Empty");
  EXPECT_EQ(page->Label(2214)->CurrentColour(), Colour::Grey);
  // A code without a state of its own leaves the last text standing but drops its colour to the
  // default, so both are checked.
  b[53] = 7;
  Refresh();
  EXPECT_EQ(page->Label(2214)->text(), "Trim On Empty");
  EXPECT_EQ(page->Label(2214)->CurrentColour(), Colour::Default);
  // Back closes the page, shows the buttons and sends mode 1.
  client.Clear();
  window.Back();
  EXPECT_FALSE(page->isVisible());
  EXPECT_TRUE(Bell()->isVisible());
  EXPECT_TRUE(Bell()->ButtonById(2190)->isVisible());
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetBell206YokeMode"});
}

TEST_F(Da42BellTest, BellReopenedPageShowsTheBlockAtOnce) {
  OpenBell(1368);
  auto* page = qobject_cast<BellCollectiveTestPage*>(Bell()->PageOf(BellPage::Collective));
  uint8_t* b = Block(kBellCollectiveBlock);
  Put16(b, 56, 300);
  Put16(b, 58, 3800);
  Put16(b, 52, 1500);
  Refresh();
  EXPECT_EQ(page->Bar(2220)->Lower(), 300);
  EXPECT_EQ(page->Bar(2220)->Upper(), 3800);
  EXPECT_EQ(page->Bar(2220)->Pos(), 1500);
  window.Back();
  // Clicked directly and not through OpenBell(), whose Refresh() would overwrite the initial range
  // and position before they could be checked.
  Bell()->ButtonById(1368)->click();
  EXPECT_EQ(page->Bar(2220)->Upper(), 4095);  // initialised again
  EXPECT_EQ(page->Bar(2220)->Pos(), 1000);
  // The block has not changed since the page was closed. The page must therefore not skip values
  // it has already drawn once, or the bar would stay at 1000 until the lever moved.
  Refresh();
  EXPECT_EQ(page->Bar(2220)->Upper(), 3800);
  EXPECT_EQ(page->Bar(2220)->Pos(), 1500);  // unchanged value, shown at once
}

TEST_F(Da42BellTest, BellCountLeavingOneClosesThePageWithoutAModeCommand) {
  OpenBell(2189);
  auto* page = Bell()->PageOf(BellPage::Pedals);
  ASSERT_TRUE(page->isVisible());
  // Cleared after opening, so the empty list at the end covers the closing alone. Back would send
  // the mode command here; closing because of the count sends none.
  client.Clear();
  status.record.SetCount(kBellPedalsBlock, 0);
  Refresh();
  EXPECT_FALSE(page->isVisible());
  EXPECT_TRUE(Bell()->isVisible());
  EXPECT_TRUE(Bell()->ButtonById(2189)->isVisible());
  EXPECT_FALSE(Bell()->ButtonById(2189)->isEnabled());
  EXPECT_TRUE(window.ButtonById(1147)->isVisible());
  EXPECT_TRUE(Commands().empty());
  status.record.SetCount(kBellPedalsBlock, 2);  // a conflict keeps it disabled
  Refresh();
  EXPECT_FALSE(Bell()->ButtonById(2189)->isEnabled());
  status.record.SetCount(kBellPedalsBlock, 1);
  Refresh();
  EXPECT_TRUE(Bell()->ButtonById(2189)->isEnabled());
}

TEST_F(Da42BellTest, BellCollectiveLabelsColourTheirStates) {
  OpenBell(1368);
  auto* page = qobject_cast<BellCollectiveTestPage*>(Bell()->PageOf(BellPage::Collective));
  EXPECT_EQ(page->Label(2211)->text(), "Push To  Turn On LandingLight");
  uint8_t* b = Block(kBellCollectiveBlock);
  // Byte 50 is the landing light and byte 49 the starter. The later value 5 has no caption of its
  // own, so the text for 2 stays.
  b[50] = 2;
  b[49] = 1;
  Refresh();
  EXPECT_EQ(page->Label(2211)->text(), "LandingLight On Both Forward And Down");
  EXPECT_EQ(page->Label(2211)->CurrentColour(), Colour::Cyan);
  EXPECT_EQ(page->Label(2218)->text(), "Starter  On");
  EXPECT_EQ(page->Label(2218)->CurrentColour(), Colour::Green);
  b[50] = 5;
  Refresh();
  EXPECT_EQ(page->Label(2211)->text(), "LandingLight On Both Forward And Down");
}

// ---- DA42NG calibration page ----------------------------------------------------------------

class Da42CalibrationTest : public Da42BellTest {
 protected:
  PanelCalibrationWidget* Open() {
    window.ButtonById(2257)->click();
    Refresh();
    return Page<PanelCalibrationWidget>(instruments::page::kDa42Cal);
  }
  static constexpr int kPitch = 2353;
  // Finds a section by the id of its start button, so the tests do not depend on the order of the
  // section table. 99 means that no section has this button.
  size_t Index(PanelCalibrationWidget* page, int button) {
    for (size_t i = 0; i < page->SectionCount(); ++i)
      if (page->Machine(i).Descriptor().start == button) return i;
    return 99;
  }
  // Returns the start buttons that can be clicked, in section order. During a run this is the
  // running section alone; otherwise it is all ten.
  std::vector<int> EnabledButtons(PanelCalibrationWidget* page) {
    std::vector<int> out;
    for (const gaugecal::SectionDescriptor& d : page->Spec().sections)
      if (page->Button(d.start)->isEnabled()) out.push_back(d.start);
    return out;
  }
};

TEST_F(Da42CalibrationTest, PitchRunLocksTheOtherNineUntilItsOk) {
  PanelCalibrationWidget* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Get<QLabel>(2352)->text(), "Click the Start button to Pitch calibration");
  client.Clear();
  page->Button(kPitch)->click();
  EXPECT_EQ(EnabledButtons(page), std::vector<int>{kPitch});
  EXPECT_EQ(page->Button(kPitch)->text(), "Next");
  EXPECT_EQ(page->Get<QLabel>(2352)->text(),
            "Please set the Pitch to the Inside position.and click the 'Next' button");
  // The first click entered calibration mode. Of these five, four take the points and the fifth
  // saves. The other sections stay locked while the button reads OK, because only the click on OK
  // sends the quit command and ends the run: seven clicks, seven commands.
  for (int i = 0; i < 5; ++i) page->Button(kPitch)->click();
  EXPECT_EQ(page->Button(kPitch)->text(), "OK");
  EXPECT_EQ(EnabledButtons(page).size(), 1u);
  page->Button(kPitch)->click();
  EXPECT_EQ(EnabledButtons(page).size(), 10u);
  EXPECT_EQ(Commands(), (std::vector<std::string>{
                            "HLMK_DA42NGEnterCalibrateMode", "HLMK_CalibrateDA42NGPitchElevators",
                            "HLMK_CalibrateDA42NGPitchElevators", "HLMK_CalibrateDA42NGPitchElevators",
                            "HLMK_CalibrateDA42NGPitchElevators", "HLMK_CalibrateDA42NGPitchElevatorsSave",
                            "HLMK_DA42NGQuitCalibrateMode"}));
}

TEST_F(Da42CalibrationTest, TimeoutAtStartThenOkQuitsAndShowsTheResetPrompt) {
  PanelCalibrationWidget* page = Open();
  // Set after opening and before Start, so that the enter command is the one that returns 258. The
  // section then goes straight to its OK state without taking a point, and OK still sends the quit
  // command before the prompt returns to its first text.
  client.SetCommandResult("HLMK_DA42NGEnterCalibrateMode", 258);
  page->Button(2362)->click();
  EXPECT_EQ(page->Get<QLabel>(2361)->text(), gaugecal::kTimeoutText);
  EXPECT_EQ(page->Button(2362)->text(), "OK");
  client.Clear();
  page->Button(2362)->click();
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_DA42NGQuitCalibrateMode"});
  EXPECT_EQ(page->Get<QLabel>(2361)->text(), "Click the Start button to Rudder Left calibration");
  EXPECT_EQ(page->Button(2362)->text(), "Start");
}

TEST_F(Da42CalibrationTest, Status3TextsAndValueLabels) {
  PanelCalibrationWidget* page = Open();
  // Status 3 has two texts, depending on where it occurs: kFlashComma when a point is refused,
  // kFlashStop when the save is. The two commands get their status separately to reach each case.
  client.SetPointStatus("HLMK_CalibrateDA42NGRudderTrim", 3);
  page->Button(2368)->click();
  page->Button(2368)->click();
  EXPECT_EQ(page->Get<QLabel>(2367)->text(), kFlashComma);
  page->Button(2368)->click();  // back to idle
  client.SetPointStatus("HLMK_CalibrateDA42NGRudderTrim", 1);
  client.SetPointStatus("HLMK_CalibrateDA42NGRudderTrimSave", 3);
  // The rudder trim takes two points, not four as Pitch does: the clicks are start, point, point
  // and save, and the last one meets status 3.
  for (int i = 0; i < 4; ++i) page->Button(2368)->click();
  EXPECT_EQ(page->Get<QLabel>(2367)->text(), kFlashStop);
  // The value label follows word 188 on every state of the run, here while the failure text is
  // showing.
  Put16(Block(kDa42Block), 188, 1234);
  Refresh();
  EXPECT_EQ(page->Get<QLabel>(2366)->text(), "1234");
}

TEST_F(Da42CalibrationTest, BackOnlyHidesAndTheRunContinuesWhenShownAgain) {
  PanelCalibrationWidget* page = Open();
  page->Button(kPitch)->click();
  page->Button(kPitch)->click();  // point 0 taken
  client.Clear();
  window.Back();
  EXPECT_FALSE(page->isVisible());
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetDA42NGMode"});
  Open();
  // Step 1 waits for the first point and step 2 for the second, so the run stands where it was
  // left. Back sent the mode command but no quit command, and the lock on the other sections holds
  // as well.
  EXPECT_EQ(page->Machine(Index(page, kPitch)).Step(), 2);
  EXPECT_EQ(EnabledButtons(page), std::vector<int>{kPitch});
  EXPECT_EQ(page->Get<QLabel>(2352)->text(),
            "Please set the Pitch to the Outside position.and click the 'Next' button");
}

TEST_F(Da42CalibrationTest, CanvasScrollsOneUnitPerNotch) {
  PanelCalibrationWidget* page = Open();
  page->resize(700, 500);
  ASSERT_NE(page->ScrollBar(), nullptr);
  // The range is the full 750 whatever the height of the page, unlike the test page, which
  // subtracts its view.
  EXPECT_EQ(page->ScrollBar()->maximum(), 750);
  const QRect before = page->Control(kPitch)->geometry();
  // One notch is 120 units of angle, so -240 is two notches down: the bar goes to 2 and the
  // controls move up by 2. The following resize takes the bar back to 0.
  QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(page, &wheel);
  EXPECT_EQ(page->ScrollBar()->value(), 2);
  EXPECT_EQ(page->Control(kPitch)->geometry(), before.translated(0, -2));
  page->resize(700, 520);
  EXPECT_EQ(page->ScrollBar()->value(), 0);
}

// ---- Bell 206 calibration ------------------------------------------------------------------------

class BellCalibrationTest : public Da42BellTest {
 protected:
  BellCalibrationMenu* Menu() { return Page<BellCalibrationMenu>(instruments::page::kBell206Cal); }
  // Opens the calibration menu, then one of its pages. The cast gives null if the page is of
  // another type.
  PanelCalibrationWidget* OpenCal(int button, BellPage which) {
    window.ButtonById(1589)->click();
    Menu()->ButtonById(button)->click();
    Refresh();
    return qobject_cast<PanelCalibrationWidget*>(Menu()->PageOf(which));
  }
};

TEST_F(BellCalibrationTest, OpeningTheCyclicResetsRollThenPitchThenSendsMode2) {
  client.Clear();
  PanelCalibrationWidget* page = OpenCal(2224, BellPage::Cyclic);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isVisible());
  // Each of the two sections sends its own quit command when it is reset, and both use the same
  // yoke command. The mode command has to come last, after both resets.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_Bell206YokeQuitCalibrateMode",
                                                  "HLMK_Bell206YokeQuitCalibrateMode", "HLMK_SetBell206YokeMode"}));
  EXPECT_EQ(page->Get<QLabel>(2239)->text(), "Click the Start button to Roll(Ailerons) calibration");
  EXPECT_EQ(page->Button(2240)->text(), "Start");
}

TEST_F(BellCalibrationTest, ReopeningResetsARunLeftAtSaveAndSavesNothing) {
  PanelCalibrationWidget* page = OpenCal(2224, BellPage::Cyclic);
  // One click starts the run and four take the points, which leaves it one click short of saving.
  for (int i = 0; i < 5; ++i) page->Button(2240)->click();
  EXPECT_EQ(page->Button(2240)->text(), "Save");
  EXPECT_TRUE(page->Button(2235)->isEnabled());  // the sections do not lock each other
  client.Clear();
  window.Back();
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetBell206YokeMode"});
  // No Refresh() follows, so the reset has to happen in the opening itself. The client was cleared
  // before Back, so the search for a save command covers both leaving and reopening.
  Menu()->ButtonById(2224)->click();
  EXPECT_EQ(page->Button(2240)->text(), "Start");
  for (const std::string& c : Commands()) EXPECT_EQ(c.find("Save"), std::string::npos) << c;
}

TEST_F(BellCalibrationTest, PedalRunAndItsValueLabel) {
  PanelCalibrationWidget* page = OpenCal(2225, BellPage::Pedals);
  Put16(Block(kBellPedalsBlock), 50, 2222);
  Refresh();
  EXPECT_EQ(page->Get<QLabel>(2227)->text(), "2222");
  client.Clear();
  // Id 2189 is also the pedals button of the Bell test menu; ids are looked up within their page,
  // so the two do not meet. Seven clicks make a whole run: enter, four points, save, quit.
  for (int i = 0; i < 7; ++i) page->Button(2189)->click();
  EXPECT_EQ(Commands(), (std::vector<std::string>{
                            "HLMK_Bell206RudderEnterCalibrateMode", "HLMK_CalibrateBell206Rudder",
                            "HLMK_CalibrateBell206Rudder", "HLMK_CalibrateBell206Rudder", "HLMK_CalibrateBell206Rudder",
                            "HLMK_CalibrateBell206RudderSave", "HLMK_Bell206RudderQuitCalibrateMode"}));
  EXPECT_EQ(page->Get<QLabel>(2228)->text(), "Click the Start button to Rudder calibration");
}

TEST_F(BellCalibrationTest, CountZeroClosesThePageWithoutAModeCommand) {
  PanelCalibrationWidget* page = OpenCal(2226, BellPage::Collective);
  EXPECT_EQ(page->Get<QLabel>(2248)->text(), "Click the Start button to PropPitch calibration");
  client.Clear();
  // As on the test pages, a count other than 1 closes the page in the same Refresh() and disables
  // its menu button, which becomes visible again. No quit or mode command is sent.
  status.record.SetCount(kBellCollectiveBlock, 0);
  Refresh();
  EXPECT_FALSE(page->isVisible());
  EXPECT_FALSE(Menu()->ButtonById(2226)->isEnabled());
  EXPECT_TRUE(Menu()->ButtonById(2226)->isVisible());
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace panels
