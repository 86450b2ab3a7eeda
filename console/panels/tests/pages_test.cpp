// The panel test pages and the breaker trip pages, offscreen, against the
// recording fakes: in the hardware test window with its openers and Back,
// and the two trip pages as the main window's status pass drives them.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <set>

#include <gtest/gtest.h>

#include "page_window.h"
#include "instruments/hardware_test_window.h"
#include "instruments/window_tables.h"
#include "panels/breaker_pages.h"
#include "panels/calibration_page.h"
#include "panels/factory.h"
#include "panels/test_pages.h"
#include "page_test_support.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"

namespace panels {
namespace {

using skelvar::testing::FakeConfirmer;
using skelvar::testing::FakeHostClient;
using skelvar::testing::FakeProcesses;
using testing::Put16;

// Drives the panel pages offscreen: a test writes bytes into a status block, a refresh pass
// carries them to the page, and the labels, bars and recorded client commands are compared. Clicks
// and slider moves run the other way, sending at once or at the next refresh. The recorded list
// keeps growing, so a test clears it just before the step whose commands it compares.
// DeferredJobsTest holds the page jobs back to look between them, and TripPagesTest drives the
// breaker trip pages without the hardware test window.
class PagesTest : public testing::PageWindowTest {
 protected:
  void SetUp() override {
    // A count of 1 marks a device type as present. The six counts are set before the window is
    // shown and refreshed, so the first pass already finds the devices.
    for (int type : {1001, 1002, 1003, 1004, 1005, 1006}) status.record.SetCount(type, 1);
    window.show();
    Refresh();
  }
};

// A page finds its controls by number, so two widgets with the same numeric object name would make
// a lookup ambiguous. The search covers nested children too, not just the direct ones.
TEST_F(PagesTest, ControlIdsAreUniqueObjectNamesPerPage) {
  for (const char* name : {instruments::page::kSwitchTest, instruments::page::kBreakerTest,
                           instruments::page::kEltHobbs, instruments::page::kThrottleTest,
                           instruments::page::kYokeTest, instruments::page::kRudderTest,
                           instruments::page::kTrimTest}) {
    auto* page = Page<PanelPage>(name);
    ASSERT_NE(page, nullptr) << name;
    std::set<QString> seen;
    for (QWidget* w : page->findChildren<QWidget*>()) {
      bool numeric = false;
      // Widgets whose name is empty or not a number fail this conversion and are left out of the
      // comparison.
      w->objectName().toInt(&numeric);
      if (numeric) {
        EXPECT_TRUE(seen.insert(w->objectName()).second) << name << " " << w->objectName().toStdString();
      }
    }
    // More than two numbered controls must turn up; otherwise a page without any would pass the
    // uniqueness loop unnoticed.
    EXPECT_GT(seen.size(), 2u) << name;
  }
}

// The live backlight is sent on change: the refresh after opening sends 255, the next one sends
// nothing, and a slider moved to 40 leads to one more command. A page that repeated the value in
// every pass would fail at the empty list.
TEST_F(PagesTest, SwitchPageOpensWithItsBacklightAndSendsIt255OnTheFirstRefresh) {
  client.Clear();
  window.ButtonById(1072)->click();
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_SetSwitchPanelMode", "HLMK_SetSwitchPanelBacklight"}));
  client.Clear();
  Refresh();
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetSwitchPanelBacklight 255"});
  client.Clear();
  Refresh();
  EXPECT_TRUE(Commands().empty());
  Page<PanelPage>(instruments::page::kSwitchTest)->Slider(1145)->setValue(40);
  Refresh();
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetSwitchPanelBacklight 40"});
}

// The record may change while a page is hidden, but its labels and bars keep what they last showed
// until the page is visible again.
TEST_F(PagesTest, HiddenPageIgnoresChangesAndItsFirstRefreshAfterShowingAppliesThem) {
  auto* page = Page<SwitchPanelTestPage>(instruments::page::kSwitchTest);
  Block(1001)[48] = 1 << 3;  // ALT on
  Block(1001)[51] = 2;       // standby TEST
  Put16(Block(1001), 52, 3000);
  Refresh();
  EXPECT_EQ(page->Label(1148)->text(), "   ALT    OFF");
  // The record already holds 3000 in word 52, yet the hidden bar still stands at 1000.
  EXPECT_EQ(page->Bar(1164)->Pos(), 1000);
  // No explicit refresh follows, so opening the page has to bring all three values up to date: bit
  // 3 of byte 48, byte 51 and word 52.
  Open(1072);
  EXPECT_EQ(page->Label(1148)->text(), "   ALT    ON");
  EXPECT_EQ(page->Label(1148)->CurrentColour(), Colour::Green);
  EXPECT_EQ(page->Label(1150)->text(), "TEST");
  EXPECT_EQ(page->Label(1150)->CurrentColour(), Colour::Cyan);
  EXPECT_EQ(page->Bar(1164)->Pos(), 3000);
  // Changed while hidden again, shown on the next visit.
  window.Back();
  Block(1001)[48] = 0;
  Refresh();
  // Byte 48 is 0 by now, but the page went out of sight with ON and keeps it until it is opened
  // again.
  EXPECT_EQ(page->Label(1148)->text(), "   ALT    ON");
  Open(1072);
  EXPECT_EQ(page->Label(1148)->text(), "   ALT    OFF");
  EXPECT_EQ(page->Label(1148)->CurrentColour(), Colour::Grey);
}

// The toggle's state lives in the page object and outlasts Back: the first click turns it on, and
// the click after reopening turns it off instead of sending 1 a second time.
TEST_F(PagesTest, PullForTestTogglesAcrossBack) {
  Open(1072);
  auto* page = Page<SwitchPanelTestPage>(instruments::page::kSwitchTest);
  client.Clear();
  // The label's signal is emitted directly, so the test needs no mouse position or event.
  emit page->Label(1151)->clicked();
  EXPECT_EQ(page->Label(1151)->CurrentColour(), Colour::Green);
  window.Back();
  Open(1072);
  emit page->Label(1151)->clicked();
  EXPECT_EQ(page->Label(1151)->CurrentColour(), Colour::Grey);
  std::vector<std::string> toggles;
  // Reopening the page sends its own mode and backlight commands, so the list is filtered down to
  // the indicator before it is compared.
  for (const std::string& c : Commands())
    if (c.rfind("HLMK_SetSwitchPanelStandbyBatteryIndicator", 0) == 0) toggles.push_back(c);
  EXPECT_EQ(toggles, (std::vector<std::string>{"HLMK_SetSwitchPanelStandbyBatteryIndicator 1",
                                               "HLMK_SetSwitchPanelStandbyBatteryIndicator 0"}));
}

// One refresh mixes a valid breaker bit with a bit and a byte that have no meaning in the tables,
// to show that the unknown ones disturb nothing.
TEST_F(PagesTest, BreakerPanelPageColoursBreakersAndMagneto) {
  Open(1124);
  auto* page = Page<PanelPage>(instruments::page::kBreakerTest);
  Block(1003)[48] = 1 << 3;  // ALT FIELD tripped
  Block(1003)[49] = 1 << 4;  // no breaker
  Block(1003)[54] = 5;       // no magneto position
  Refresh();
  // Bit 3 of byte 48 greys caption 1173, while bit 4 of byte 49 belongs to no breaker and leaves
  // its neighbours green.
  EXPECT_EQ(page->Label(1173)->CurrentColour(), Colour::Grey);
  EXPECT_EQ(page->Label(1174)->CurrentColour(), Colour::Green);
  EXPECT_EQ(page->Label(1176)->CurrentColour(), Colour::Green);
  // Magneto byte 5 has no position of its own, so the label reads OFF in the default colour; byte
  // 1 below gives RIGHT in yellow.
  EXPECT_EQ(page->Label(1150)->text(), "OFF");
  EXPECT_EQ(page->Label(1150)->CurrentColour(), Colour::Default);
  Block(1003)[54] = 1;
  Refresh();
  EXPECT_EQ(page->Label(1150)->text(), "RIGHT");
  EXPECT_EQ(page->Label(1150)->CurrentColour(), Colour::Yellow);
}

// The two buttons keep separate on/off states. If they shared one, the Hobbs click between the two
// ELT clicks would upset the sequence 1, 1, 0.
TEST_F(PagesTest, EltAndHobbsToggleIndependently) {
  // The device query's answer is set and one refresh run before the page is opened, and the
  // visibility check stops the test if the page did not come up.
  client.SetCommandResult("HLMK_GetEltHobbsDevice", 1003);
  Refresh();
  Open(1078);
  auto* page = Page<PanelPage>(instruments::page::kEltHobbs);
  ASSERT_TRUE(page->isVisible());
  client.Clear();
  page->Button(1368)->click();
  page->Button(1369)->click();
  page->Button(1368)->click();
  std::vector<std::string> sent;
  // The switch is polled through the same client, so its queries are dropped from the list and
  // just the commands set off by the clicks remain.
  for (const std::string& c : Commands())
    if (c.rfind("HLMK_GetArtexEltSwitch", 0) != 0) sent.push_back(c);
  EXPECT_EQ(sent, (std::vector<std::string>{"HLMK_SetArtexEltLed 1", "HLMK_SetHobbs 1", "HLMK_SetArtexEltLed 0"}));
  // The ELT switch reading comes from a command's result and not from a block byte, so the fake's
  // answer is changed here instead of the record.
  client.SetCommandResult("HLMK_GetArtexEltSwitch", 1);
  Refresh();
  EXPECT_EQ(page->Label(1357)->CurrentColour(), Colour::Green);
}

// The flaps label picks the lever point nearest to the reading, with band edges halfway between
// neighbouring points: 1500, 2500 and 3500 for points at 1000, 2000, 3000 and 4000.
TEST_F(PagesTest, FlapsPresetSendsTwiceAndTheBandFollowsTheLever) {
  uint8_t* b = Block(1002);
  Put16(b, 82, 1000);
  Put16(b, 84, 3000);
  // Lever points UP 1000, FULL 4000, 10° 2000, 20° 3000.
  Put16(b, 70, 1000);
  // FULL stands second in the block, ahead of 10° and 20°, so the offsets do not follow the order
  // of the lever's travel.
  Put16(b, 72, 4000);
  Put16(b, 74, 2000);
  Put16(b, 76, 3000);
  Put16(b, 66, 2600);  // in the 20° band: the label's own text
  Open(1073);
  auto* page = Page<ThrottlePanelTestPage>(instruments::page::kThrottleTest);
  EXPECT_EQ(page->Label(1210)->text(), "20°");
  EXPECT_EQ(page->Label(1210)->CurrentColour(), Colour::FlapsGreen);
  // The edge is (3000 + 4000) / 2 = 3500. A reading exactly on it belongs to neither band, so the
  // label stays at 20° and does not flicker between two texts.
  Put16(b, 66, 3500);  // on a threshold: keeps
  Refresh();
  EXPECT_EQ(page->Label(1210)->CurrentColour(), Colour::FlapsGreen);
  // 3900 lies above the edge at 3500 and so belongs to FULL.
  Put16(b, 66, 3900);
  Refresh();
  EXPECT_EQ(page->Label(1210)->text(), "FULL");
  EXPECT_EQ(page->Label(1210)->CurrentColour(), Colour::Magenta);
  client.Clear();
  // The click moves the slider and sends 1960 at once. The next refresh sees a slider value that
  // it has not sent yet and sends 1960 again, hence two equal commands.
  page->Button(1369)->click();
  EXPECT_EQ(page->Slider(1360)->value(), 1960);
  Refresh();
  std::vector<std::string> flaps;
  for (const std::string& c : Commands())
    if (c.rfind("HLMK_SetThrottlePanelFlaps", 0) == 0) flaps.push_back(c);
  EXPECT_EQ(flaps,
            (std::vector<std::string>{"HLMK_SetThrottlePanelFlaps 1960", "HLMK_SetThrottlePanelFlaps 1960"}));
}

// The yoke's dead zone around the centre is cut out of the bar, so the scale is shorter than the
// raw range, and readings above the zone move down by its width.
TEST_F(PagesTest, BarsClampLikeTheDeviceBarsAndTheYokeFolds) {
  uint8_t* y = Block(1004);
  Put16(y, 52, 3000);
  Put16(y, 56, 100);
  Put16(y, 58, 3900);
  Put16(y, 60, 1900);
  Put16(y, 62, 2100);
  Open(1075);
  auto* page = Page<PanelPage>(instruments::page::kYokeTest);
  // The zone from 1900 to 2100 is 200 wide. The upper end becomes 3900 - 200 = 3700 and the
  // reading 3000 - 200 = 2800, while the lower end stays at 100 because it lies below the zone.
  EXPECT_EQ(page->Bar(1217)->Lower(), 100);
  EXPECT_EQ(page->Bar(1217)->Upper(), 3700);
  EXPECT_EQ(page->Bar(1217)->Pos(), 2800);
  EXPECT_EQ(page->Bar(1217)->value(), 2800);
  y[51] = 3;
  Refresh();
  EXPECT_EQ(page->Label(1368)->text(), "Trim");
  EXPECT_EQ(page->Label(1368)->CurrentColour(), Colour::Grey);
  // A bar on its own shows the clamping without a page: position 500 in a range of 0 to 100 ends
  // at 100.
  PanelBar bar(Qt::Vertical);
  bar.SetBarRange(0, 100);
  bar.SetPos(500);
  EXPECT_EQ(bar.Pos(), 100);
  EXPECT_EQ(bar.value(), 100);
  // Narrowing the range pulls the value down with it, from 100 to 50, without another call to
  // SetPos.
  bar.SetBarRange(0, 50);
  EXPECT_EQ(bar.value(), 50);
}

// Words 62 and 64 are the calibrated lower and upper limits, and the position buttons may not send
// anything outside them.
TEST_F(PagesTest, TrimButtonsStayInsideTheCalibratedRange) {
  uint8_t* t = Block(1006);
  Put16(t, 62, 200);
  Put16(t, 64, 7400);
  Open(1077);
  auto* page = Page<TrimTestPage>(instruments::page::kTrimTest);
  client.Clear();
  page->Button(1234)->click();
  // 70000 does not fit in 16 bits; cut to a word it would be 4464, which lies inside the range and
  // would pass for a real position. The limit must therefore apply to the full number, giving
  // 7400.
  page->Edit(1240)->setText("70000");
  page->Button(1236)->click();
  // The box is rewritten with the limited value, so the operator sees the position that was really
  // sent.
  EXPECT_EQ(page->Edit(1240)->text(), "7400");
  page->Button(1232)->click();
  page->Button(1233)->click();
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_SetTrimPos 3600", "HLMK_SetTrimPos 7400",
                                                  "HLMK_SetTrimPos 200", "HLMK_SetTrimPos 7400"}));
  Put16(t, 62, 5000);
  Refresh();
  // The list is cleared after the refresh, so commands the refresh itself may send do not count.
  client.Clear();
  page->Button(1234)->click();
  // The same button sent 3600 before. That is below the raised lower limit, so the limit of 5000
  // goes out instead.
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetTrimPos 5000"});
  // An uncalibrated unit gets no position at all.
  Put16(t, 62, 0);
  Put16(t, 64, 0);
  Refresh();
  client.Clear();
  // With both limits at 0 there is no range to stay inside, and none of the four position buttons
  // sends, not even a position of 0.
  for (int id : {1232, 1233, 1234, 1236}) page->Button(id)->click();
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(page->Label(1226)->text(), "0");
}

TEST_F(PagesTest, TravelTimeIsLimitedAndShown) {
  Open(1077);
  auto* page = Page<TrimTestPage>(instruments::page::kTrimTest);
  EXPECT_EQ(page->Edit(1409)->text(), "10");
  client.Clear();
  page->Edit(1409)->setText("100");
  page->Button(1408)->click();
  // The box is rewritten with two decimals after the click, which shows the operator that 100 was
  // cut to the upper limit.
  EXPECT_EQ(page->Edit(1409)->text(), "50.00");
  page->Edit(1409)->setText("abc");
  page->Button(1408)->click();
  // Text that is not a number ends at the lower limit and is sent as such, so a typing error still
  // leads to a valid time.
  EXPECT_EQ(page->Edit(1409)->text(), "5.00");
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_TrimSetTrimWheelControlTime 5000",
                                                  "HLMK_TrimSetTrimWheelControlTime 500"}));
}

// Byte 68 holds 4, which is no selector position. The label then reads Fuel Select OFF, and its
// colour follows the fuel cut bit: grey without it, yellow with it.
TEST_F(PagesTest, FuelSelectorFollowsTheFuelCutForUnknownValues) {
  Open(1077);
  auto* page = Page<TrimTestPage>(instruments::page::kTrimTest);
  Block(1006)[68] = 4;
  Refresh();
  EXPECT_EQ(page->Label(1361)->text(), "Fuel Select OFF");
  EXPECT_EQ(page->Label(1361)->CurrentColour(), Colour::Grey);
  // The top bit of byte 48 is the fuel cut. It colours two labels in the same pass, its own one
  // and the selector.
  Block(1006)[48] = 0x80;
  Refresh();
  EXPECT_EQ(page->Label(1361)->CurrentColour(), Colour::Yellow);
  EXPECT_EQ(page->Label(2382)->CurrentColour(), Colour::Yellow);
}

// The full call list is checked here, not just the commands, so a query from the refresh would
// fail the test as well.
TEST_F(PagesTest, NothingIsSentWhileTheClientIsClosed) {
  Open(1077);
  auto* page = Page<TrimTestPage>(instruments::page::kTrimTest);
  client.Close();
  // Clearing comes after Close, so whatever closing itself records is not counted.
  client.Clear();
  page->Button(1238)->click();
  page->Button(1408)->click();
  Refresh();
  EXPECT_TRUE(client.Calls().empty());
}

// ---- calibration pages ------------------------------------------------------------------

TEST_F(PagesTest, SwitchBacklightStartSends255TwiceAndTheBoxMovesTheSlider) {
  Open(1074);
  auto* page = Page<PanelCalibrationWidget>(instruments::page::kSwitchCal);
  ASSERT_NE(page, nullptr);
  // The slider is moved off 255 and the 100 sent first. Without that, Start's jump to 255 would be
  // no change, and the second send below would not be put to the test.
  page->Slider(1292)->setValue(100);
  Refresh();
  client.Clear();
  page->Button(1290)->click();
  EXPECT_EQ(page->Slider(1292)->value(), 255);
  EXPECT_TRUE(page->Slider(1292)->isEnabled());
  EXPECT_TRUE(page->Edit(1412)->isEnabled());
  Refresh();
  // Start sends 255 itself, and the following refresh sends it again because the last live value
  // was 100.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_SwitchPanelEnterCalibrateMode",
                                                  "HLMK_SetSwitchPanelBacklight 255",
                                                  "HLMK_SetSwitchPanelBacklight 255"}));
  EXPECT_EQ(page->Label(1288)->text(), "255");
  page->Edit(1412)->setText("40");
  EXPECT_EQ(page->Slider(1292)->value(), 40);
  // The box is limited to the slider's range of 1 to 255: 300 ends at 255, and 0 further down ends
  // at 1, so the light cannot be turned fully off from here.
  page->Edit(1412)->setText("300");
  EXPECT_EQ(page->Slider(1292)->value(), 255);
  page->Edit(1412)->setText("0");
  EXPECT_EQ(page->Slider(1292)->value(), 1);
  client.Clear();
  Refresh();
  // The refresh sends the value the slider ended on, after the edits to 40, 255 and 1.
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetSwitchPanelBacklight 1"});
  // Next: the save prompt disables slider and box.
  page->Button(1290)->click();
  // The slider and box are locked at the save prompt, so the value about to be saved cannot change
  // under it.
  EXPECT_EQ(page->Button(1290)->text(), "Save");
  EXPECT_FALSE(page->Slider(1292)->isEnabled());
  EXPECT_FALSE(page->Edit(1412)->isEnabled());
}

// The slider still stands at the 255 already sent by the first refresh. Starting makes that value
// count as unsent, so it goes out again although nothing moved; unlike on the switch page, it goes
// out once.
TEST_F(PagesTest, ThrottleBacklightStartSendsTheUnmovedSliderAgain) {
  Open(1241);
  auto* page = Page<PanelCalibrationWidget>(instruments::page::kThrottleCal);
  Refresh();
  client.Clear();
  page->Button(1290)->click();
  Refresh();
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_ThrottlePanelEnterCalibrateMode",
                                                  "HLMK_SetThrottlePanelBacklight 255"}));
}

// The five sections share one device, so starting one disables the buttons of the other four,
// while its own button stays usable to carry on.
TEST_F(PagesTest, ARunningThrottleSectionLocksTheOtherFour) {
  Open(1241);
  auto* page = Page<PanelCalibrationWidget>(instruments::page::kThrottleCal);
  page->Button(1073)->click();
  EXPECT_EQ(page->Button(1073)->text(), "Next");
  for (int id : {1074, 1085, 1086, 1290}) EXPECT_FALSE(page->Button(id)->isEnabled()) << id;
  EXPECT_TRUE(page->Button(1073)->isEnabled());
  // Failing ends locked until OK returns the section to idle.
  client.SetPointStatus("HLMK_ThrottlePanelCalibrateThrottleMin", 2);
  // This click takes the minimum point, and the fake answers with status 2. The section shows the
  // range message and waits for OK instead of moving to the next point.
  page->Button(1073)->click();
  EXPECT_EQ(page->Get<QLabel>(1246)->text().toStdString(), gaugecal::kRangeText);
  EXPECT_EQ(page->Button(1073)->text(), "OK");
  for (int id : {1074, 1085, 1086, 1290}) EXPECT_FALSE(page->Button(id)->isEnabled()) << id;
  // OK is the way out of the failed state: it brings the section back to Start, and with it the
  // other four buttons are released.
  page->Button(1073)->click();
  EXPECT_EQ(page->Button(1073)->text(), "Start");
  for (int id : {1074, 1085, 1086, 1290}) EXPECT_TRUE(page->Button(id)->isEnabled()) << id;
}

// Leaving in the middle of a calibration must not leave the device or the page in it. Both
// sections send their quit, even the one that was not started, and the mode command goes last,
// after the device has left calibration.
TEST_F(PagesTest, BackFromTheYokePageQuitsBothSectionsThenSendsMode1) {
  Open(1242);
  auto* page = Page<PanelCalibrationWidget>(instruments::page::kYokeCal);
  page->Button(1261)->click();
  page->Button(1261)->click();
  // Two clicks: the first enters calibration, the second takes a point, which puts the machine at
  // step 2.
  EXPECT_EQ(page->Machine(0).Step(), 2);
  client.Clear();
  window.Back();
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_YokeQuitCalibrateMode", "HLMK_YokeQuitCalibrateMode",
                                                  "HLMK_SetYokeMode"}));
  // The page object outlives Back, so its machine has to be reset too; otherwise the next visit
  // would resume at step 2 without the device being in calibration.
  EXPECT_EQ(page->Machine(0).Step(), 0);
  EXPECT_EQ(page->Button(1261)->text(), "Start");
  EXPECT_TRUE(page->Button(1265)->isEnabled());
}

// The page handles the scroll bar's actions itself, so the landing places are not those of a plain
// Qt bar with this range and page step.
TEST_F(PagesTest, ThrottlePageScrollsToOneAndToAHundred) {
  Open(1241);
  auto* page = Page<PanelCalibrationWidget>(instruments::page::kThrottleCal);
  QScrollBar* bar = page->ScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->maximum(), 200);
  EXPECT_EQ(bar->pageStep(), 60);
  // The designed rectangle is kept as a property, so scrolling can be measured from the layout and
  // not from the current place.
  const int designed = page->Button(1073)->property("designed").toRect().y();
  EXPECT_EQ(page->Button(1073)->y(), designed);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  // The bar's maximum is 200, but the jump to the end stops at 100, and the controls move up by
  // the same 100.
  EXPECT_EQ(bar->value(), 100);
  EXPECT_EQ(page->Button(1073)->y(), designed - 100);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  // A page step back moves by 10, not by the bar's page step of 60, and a single step moves by 1.
  EXPECT_EQ(bar->value(), 90);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(bar->value(), 91);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  // The jump to the top stops at 1, not 0, so the button ends one pixel above its designed place.
  EXPECT_EQ(bar->value(), 1);
  EXPECT_EQ(page->Button(1073)->y(), designed - 1);
}

// The job thread as a queue the test runs by hand.
class DeferredJobsTest : public PagesTest {
 protected:
  // The base set-up runs first, so work it starts does not land in the queue and the tests begin
  // with both lists empty.
  void SetUp() override {
    PagesTest::SetUp();
    // Jobs are stored instead of run. Their names are kept in a separate list, which stays
    // complete after the jobs have been taken out and run.
    window.SetJobRunner([this](const QString& name, std::function<void()> job) {
      names.push_back(name.toStdString());
      jobs.push_back(std::move(job));
    });
  }
  // Each job, then what it hands back to the GUI thread.
  void RunJobs() {
    while (!jobs.empty()) {
      // The job is moved out and erased before it runs, because it may queue another one, and
      // growing the vector would invalidate a reference to its front.
      std::function<void()> job = std::move(jobs.front());
      jobs.erase(jobs.begin());
      job();
      // Results posted back to the page are delivered before the next job starts. The loop then
      // looks at the queue again, so jobs added on the way are run too.
      QApplication::processEvents();
    }
  }
  std::vector<std::function<void()>> jobs;
  std::vector<std::string> names;
};

// With the enter command held in the queue, the page must neither advance nor send anything else;
// a live pointer value sent ahead of it would reach a device that is not yet in calibration.
TEST_F(DeferredJobsTest, ABusyPageWaitsForItsHandshake) {
  Open(1244);
  auto* page = Page<PanelCalibrationWidget>(instruments::page::kTrimCal);
  Refresh();
  client.Clear();
  page->Button(1286)->click();
  // The click has queued the job but not run it, so the name is known while the client has seen no
  // command.
  EXPECT_EQ(names, std::vector<std::string>{"HLMK_TrimEnterCalibrateMode"});
  EXPECT_TRUE(page->Busy());
  EXPECT_EQ(page->Button(1286)->text(), "Start");
  page->Button(1286)->click();  // ignored while the enter is out
  page->Slider(1284)->setValue(3000);
  Refresh();                    // the live send waits
  EXPECT_TRUE(Commands().empty());
  RunJobs();
  EXPECT_FALSE(page->Busy());
  EXPECT_EQ(page->Button(1286)->text(), "Next");
  Refresh();
  // The 3000 set while the page was busy is not lost: it goes out in the first refresh after the
  // enter has finished.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_TrimEnterCalibrateMode", "HLMK_SetTrimPointer 3000"}));
  // Back while a point is out: the quits, then the mode, in that order;
  // the point's late result changes nothing.
  page->Button(1286)->click();
  // The point taken by the last click is still in the queue. Back adds its commands behind it, and
  // no job runs until RunJobs.
  window.Back();
  client.Clear();
  RunJobs();
  // The point runs first because it was queued first, then the two quits and the mode. Sending the
  // mode ahead of the quits would break the order the device needs.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_TrimCalibrateTrimPointerNoseUp", "HLMK_TrimQuitCalibrateMode",
                                                  "HLMK_TrimQuitCalibrateMode", "HLMK_SetTrimMode"}));
  // The point succeeded, but its result arrives after Back has reset the machine, so it may not
  // move the step on.
  EXPECT_EQ(page->Machine(0).Step(), 0);
  EXPECT_EQ(page->Button(1286)->text(), "Start");
}

// ---- breaker trip pages ---------------------------------------------------------------

class TripPagesTest : public ::testing::Test {
 protected:
  // The client is opened because a click on a caption sends nothing otherwise. The host widget is
  // shown so that a page inside it can become visible and be painted.
  void SetUp() override {
    client.Open("127.0.0.1", 16236);
    host.resize(900, 700);
    host.show();
  }
  // What the status pass does each cycle.
  void Cycle(BreakerTripPage& page) {
    // Pending events are processed after the refresh, so repaints it asked for have happened
    // before the paint counters are read.
    page.RefreshLiveValues();
    QApplication::processEvents();
  }

  FakeHostClient client;
  skelvar::HostStatusRecord record;
  QWidget host;
  // The getter hands out the fixture's own record, so a byte written after the page was built is
  // seen in the next cycle.
  RecordGetter getter = [this]() -> const skelvar::HostStatusRecord* { return &record; };
};

// This page follows the record without being shown, unlike the DA42 page below, which ignores a
// cycle while hidden.
TEST_F(TripPagesTest, C172PageFollowsItsBitsAlsoWhileHidden) {
  C172BreakerPage page(client, getter, &host);
  page.resize(763, 600);
  for (const C172Breaker& b : C172Breakers()) EXPECT_EQ(page.Caption(b.tripControl)->CurrentColour(), Colour::Green);
  record.Block(1003)[48] = 1 << 3;
  record.Block(1003)[49] = 1 << 4;
  Cycle(page);
  EXPECT_FALSE(page.isVisible());
  EXPECT_EQ(page.Caption(1335)->CurrentColour(), Colour::Grey);
  // Bit 3 of byte 48 trips breaker 2000. The loop that follows proves that bit 4 of byte 49, which
  // has no breaker, set no other state.
  EXPECT_EQ(page.State(2000), 1);
  for (const C172Breaker& b : C172Breakers())
    if (b.id != 2000) {
      EXPECT_EQ(page.State(b.id), 0) << b.id;
    }
  // The assignment replaces the whole byte, so the bit without a breaker is gone and bit 5 alone
  // remains, which is breaker 2009.
  record.Block(1003)[49] = 1 << 5;
  Cycle(page);
  EXPECT_EQ(page.State(2009), 1);
  EXPECT_EQ(page.Caption(1176)->CurrentColour(), Colour::Grey);
}

// The number sent is the breaker's id from the table and not the control's number: caption 1391
// sends 3003, while 2346 sends 3001.
TEST_F(TripPagesTest, ClicksSendTheBreakerIdOnlyWhileConnected) {
  Da42BreakerPage da42(client, getter, &host);
  C172BreakerPage c172(client, getter, &host);
  // Both pages are built before the list is cleared, so calls made while building them do not
  // count.
  client.Clear();
  emit da42.Caption(1391)->clicked();
  emit da42.Caption(2346)->clicked();
  emit da42.Caption(1427)->clicked();
  emit da42.Caption(1432)->clicked();
  emit c172.Caption(1207)->clicked();
  EXPECT_EQ(client.Calls(),
            (std::vector<std::string>{"Call HLMK_BreakerTrip 3003", "Call HLMK_BreakerTrip 3001",
                                      "Call HLMK_BreakerTrip 3040", "Call HLMK_BreakerTrip 3041",
                                      "Call HLMK_BreakerTrip 2034"}));
  client.Close();
  client.Clear();
  emit c172.Caption(1335)->clicked();
  EXPECT_TRUE(client.Calls().empty());
  // A click does not recolour the caption by itself; the colour comes from the record, so a trip
  // that was not sent is not shown.
  EXPECT_EQ(c172.Caption(1335)->CurrentColour(), Colour::Green);
}

// Repainting is limited to what changed, measured by each caption's paint counter before and after
// one cycle.
TEST_F(TripPagesTest, Da42PageRepaintsOnlyTheChangedCaptionWhileShown) {
  Da42BreakerPage page(client, getter, &host);
  page.resize(763, 600);
  record.Block(1039)[74] = 1;
  Cycle(page);  // hidden: nothing
  EXPECT_EQ(page.State(3007), 0);
  page.Show();
  QApplication::processEvents();
  // Showing the page causes paints of its own. One cycle with the byte back at 0 settles them, so
  // the counters start from a quiet page with the breaker in.
  record.Block(1039)[74] = 0;
  Cycle(page);
  std::map<int, int> before;
  for (const Da42Breaker& b : Da42Breakers()) before[b.control] = page.Caption(b.control)->paints;
  // 7 stands for any value other than 0 or 1: the byte counts as tripped without being compared
  // with 1.
  record.Block(1039)[74] = 7;
  Cycle(page);
  EXPECT_EQ(page.Caption(1390)->CurrentColour(), Colour::Grey);
  for (const Da42Breaker& b : Da42Breakers()) {
    if (b.control == 1390) {
      EXPECT_GT(page.Caption(b.control)->paints, before[b.control]);
    } else {
      EXPECT_EQ(page.Caption(b.control)->paints, before[b.control]) << b.control;
    }
  }
}

}  // namespace
}  // namespace panels
