// The radio container and its pages, the warning panel page and the DA40NG
// pages, offscreen in the hardware test window against the recording fakes.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

#include <gtest/gtest.h>

#include "page_window.h"
#include "instruments/hardware_test_window.h"
#include "instruments/window_tables.h"
#include "panels/calibration_page.h"
#include "panels/da40_calibration.h"
#include "panels/da40_pages.h"
#include "panels/factory.h"
#include "panels/radio_pages.h"
#include "page_test_support.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"

namespace panels {
namespace {

using skelvar::testing::FakeConfirmer;
using skelvar::testing::FakeHostClient;
using skelvar::testing::FakeProcesses;
using testing::Put16;

// Fixture of the page tests. A test changes counts or block bytes in status, calls Refresh() to
// let the pages see them, and reads the recorded commands through Commands(). client.Clear()
// separates one phase from the next, so each expected list holds just what was sent since the last
// Clear.
class DevicePagesTest : public testing::PageWindowTest {
 protected:
  void SetUp() override {
    // A count of 1 is what makes a page reachable: with 2 the radio's button is disabled, and
    // click() does nothing on a disabled QPushButton.
    for (const RadioTable& r : RadioTables()) status.record.SetCount(r.block, 1);
    status.record.SetCount(kWarnPanelBlock, 1);
    status.record.SetCount(1038, 1);
    window.show();
    // The entry buttons take their enabled state from a refresh, so this one has to come before
    // the first click of a test.
    Refresh();
  }

  RadioContainer* Radios() { return qobject_cast<RadioContainer*>(window.PageByName(instruments::page::kRadioMenu)); }
  // Goes the way a user does, container first and then the radio's own button, so opening also
  // sends the mode command. The block must be in the radio table, because FindRadio's result is
  // used without a null check. The page is returned whether or not it opened; callers check
  // isVisible().
  RadioPage* OpenRadio(int block) {
    window.ButtonById(2029)->click();
    RadioContainer* radios = Radios();
    radios->ButtonById(FindRadio(block)->button)->click();
    return radios->PageOf(block);
  }
  // The page sits one level below the gauge menu, so both clicks are repeated when a test reopens
  // it. The cast gives null if the page is of another type.
  WarnPanelPage* OpenWarnPanel() {
    window.ButtonById(1418)->click();
    window.Gauges()->ButtonById(2144)->click();
    return qobject_cast<WarnPanelPage*>(window.Gauges()->PageOf(kWarnPanelBlock));
  }
};

using Lines = std::vector<std::string>;

TEST_F(DevicePagesTest, RadioOpensInTestModeAndSendsItsBacklightAt255) {
  client.Clear();
  RadioPage* page = OpenRadio(kKma26Block);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isVisible());
  EXPECT_FALSE(Radios()->ButtonById(1588)->isVisible());
  EXPECT_TRUE(window.BackButton()->isVisible());
  EXPECT_EQ(Commands(), Lines{"HLMK_SetKma26RadioMode"});
  client.Clear();
  // Opening sends the mode alone; the backlight goes out with the first refresh after it. The next
  // refresh sends nothing because the value is still 255.
  Refresh();
  EXPECT_EQ(Commands(), Lines{"HLMK_SetKma26RadioBacklight 255"});
  EXPECT_EQ(page->Edit()->text(), "255");
  client.Clear();
  Refresh();
  EXPECT_TRUE(Commands().empty());
  // SET: 300 is 255, an empty edit 0, text that is not a number 0.
  page->Slider(kRadioSlider)->setValue(40);
  // Lets the page deal with 40 first. Otherwise the value would go from 255 to 255, and an
  // unchanged value is not sent again.
  Refresh();
  page->Edit()->setText("300");
  page->Button(2104)->click();
  // Clearing after the SET click shows that the command comes from the refresh: SET only leaves
  // the new value for it to send.
  client.Clear();
  Refresh();
  EXPECT_EQ(Commands(), Lines{"HLMK_SetKma26RadioBacklight 255"});
  page->Edit()->clear();
  page->Button(2104)->click();
  client.Clear();
  Refresh();
  EXPECT_EQ(Commands(), Lines{"HLMK_SetKma26RadioBacklight 0"});
  // Every opening sends 255 again at the next refresh.
  client.Clear();
  // Back from a page returns to the container, shows the radio buttons again and repeats the mode
  // command. The backlight was last set to 0, so the 255 after reopening is a reset and not a
  // remembered value.
  window.Back();
  EXPECT_FALSE(page->isVisible());
  EXPECT_TRUE(Radios()->isVisible());
  EXPECT_TRUE(Radios()->ButtonById(1588)->isVisible());
  EXPECT_EQ(Commands(), Lines{"HLMK_SetKma26RadioMode"});
  Radios()->ButtonById(1588)->click();
  client.Clear();
  Refresh();
  EXPECT_EQ(Commands(), Lines{"HLMK_SetKma26RadioBacklight 255"});
  // Back twice: page, then the container.
  window.Back();
  window.Back();
  EXPECT_FALSE(Radios()->isVisible());
}

// Each click flips one bit and sends the whole word. COM1 is bit 0 and MKR bit 5: 0 becomes 1,
// then 1 + 32 = 33, then 33 - 1 = 32, which leaves 0x0020.
TEST_F(DevicePagesTest, Kma26LedButtonsToggleTheirBits) {
  RadioPage* page = OpenRadio(kKma26Block);
  client.Clear();
  page->Button(1368)->click();  // COM1
  page->Button(1373)->click();  // MKR
  page->Button(1368)->click();
  EXPECT_EQ(Commands(), (Lines{"HLMK_SetKma26RadioLedStatus 1", "HLMK_SetKma26RadioLedStatus 33",
                               "HLMK_SetKma26RadioLedStatus 32"}));
  EXPECT_EQ(page->LedWord(), 0x0020);
}

// Four clicks give three commands. On/off sends 1, self-check sends 2, on/off is ignored while the
// check runs, and a second self-check click interrupts it with 0.
TEST_F(DevicePagesTest, LcdButtonsFollowTheStateMachineAndShowFail) {
  RadioPage* page = OpenRadio(kKx155aBlock);
  client.Clear();
  page->Button(kRadioLcdOnOff)->click();
  EXPECT_EQ(page->Label(IDC_LCD_STATE)->text(), "ON");
  EXPECT_EQ(page->Label(IDC_LCD_STATE)->CurrentColour(), Colour::Green);
  page->Button(kRadioSelfCheck)->click();
  EXPECT_EQ(page->Label(IDC_LCD_STATE)->text(), "Self Checking");
  EXPECT_EQ(page->Label(IDC_LCD_STATE)->CurrentColour(), Colour::Gold);
  page->Button(kRadioLcdOnOff)->click();  // nothing in self-check
  page->Button(kRadioSelfCheck)->click();
  EXPECT_EQ(page->Label(IDC_LCD_STATE)->text(), "Interrupt");
  EXPECT_EQ(Commands(), (Lines{"HLMK_SetKx155aRadioLcdStatus 1", "HLMK_SetKx155aRadioLcdStatus 2",
                               "HLMK_SetKx155aRadioLcdStatus 0"}));
  // From here the LCD command returns 2250. The click that would have switched the LCD on shows
  // Fail, and the state reads 0 instead of 1.
  client.SetCommandResult("HLMK_SetKx155aRadioLcdStatus", 2250);
  page->Button(kRadioLcdOnOff)->click();
  EXPECT_EQ(page->Label(IDC_LCD_STATE)->text(), "Fail");
  EXPECT_EQ(page->Lcd().State(), 0);
  // The KR 87 has its own label id.
  RadioPage* kr = Radios()->PageOf(kKr87Block);
  // Control ids are unique only within a page: 2144 is a label here and a button in the gauge menu
  // that OpenWarnPanel() uses.
  EXPECT_NE(kr->Label(2144), nullptr);
  EXPECT_EQ(kr->Label(IDC_LCD_STATE), nullptr);
}

TEST_F(DevicePagesTest, RadioPageShowsItsBlockWhileVisible) {
  RadioPage* page = OpenRadio(kKx155aBlock);
  Refresh();
  Block(kKx155aBlock)[52] = 1;  // NAV power
  Block(kKx155aBlock)[55] = 1;  // COM frequency pressed
  Block(kKx155aBlock)[60] = 3;  // COM inner knob
  Refresh();
  EXPECT_EQ(page->Label(2143)->text(), "ON");
  EXPECT_EQ(page->Label(2143)->CurrentColour(), Colour::Green);
  // The frequency press in byte 55 and the inner knob in byte 60 share label 2089. With both set,
  // the knob's turn is what shows on the first refresh.
  EXPECT_EQ(page->Label(2089)->text(), "InterClockwise");
  EXPECT_EQ(page->Label(2089)->CurrentColour(), Colour::Green);
  Refresh();  // the knob's marker falls back: the press greys the label
  EXPECT_EQ(page->Label(2089)->CurrentColour(), Colour::Slate);
  // Hidden pages do not follow their block.
  RadioPage* kt = Radios()->PageOf(kKt76cBlock);
  Block(kKt76cBlock)[60] = 4;
  Refresh();
  EXPECT_EQ(kt->Label(2086)->text(), "--------");
}

// Two devices on one block close the page at the next refresh and disable its button, while the
// container stays open. Back would send the mode command, but this way of closing sends nothing. A
// count of 1 enables the button again.
TEST_F(DevicePagesTest, RadioGoneOrTwinClosesItsPageWithoutModeCommand) {
  RadioPage* page = OpenRadio(kKr87Block);
  client.Clear();
  status.record.SetCount(kKr87Block, 2);
  Refresh();
  EXPECT_FALSE(page->isVisible());
  EXPECT_TRUE(Radios()->isVisible());
  EXPECT_TRUE(Radios()->ButtonById(1560)->isVisible());
  EXPECT_FALSE(Radios()->ButtonById(1560)->isEnabled());
  EXPECT_TRUE(window.BackButton()->isVisible());
  EXPECT_TRUE(Commands().empty());
  status.record.SetCount(kKr87Block, 1);
  Refresh();
  EXPECT_TRUE(Radios()->ButtonById(1560)->isEnabled());
}

TEST_F(DevicePagesTest, ClosedClientOpensTheRadioWithoutSending) {
  client.Close();
  // Cleared after Close() so that nothing recorded up to then remains. The empty call list below
  // then covers the opening, the refresh and the LCD click together.
  client.Clear();
  RadioPage* page = OpenRadio(kKt76cBlock);
  EXPECT_TRUE(page->isVisible());
  Refresh();
  page->Button(kRadioLcdOnOff)->click();
  EXPECT_TRUE(client.Calls().empty());
  EXPECT_EQ(page->Label(IDC_LCD_STATE)->text(), "Fail");
}

TEST_F(DevicePagesTest, WarnPanelLampsAndSwitches) {
  WarnPanelPage* page = OpenWarnPanel();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isVisible());
  client.Clear();
  page->Button(2174)->click();  // LOWFUEL
  page->Button(2180)->click();  // VOLTS
  // LOWFUEL is bit 1 and VOLTS bit 9, so the second word is 2 + 512 = 514. The word is sent whole,
  // with the lamps already lit in it.
  EXPECT_EQ(Commands(), (Lines{"HLMK_SetWarnPanelLedStatus 2", "HLMK_SetWarnPanelLedStatus 514"}));
  client.Clear();
  page->Button(2180)->click();
  page->Button(2174)->click();
  page->Button(1560)->click();  // PITC HTRIM: two words
  page->Button(1560)->click();
  // Six commands from four clicks. The first two take 514 back to 2 and then 0. The 1560 button
  // flips bits 3 and 4 one after the other and sends a word for each: 8, 24 on the first click,
  // 16, 0 on the second.
  EXPECT_EQ(Commands(), (Lines{"HLMK_SetWarnPanelLedStatus 2", "HLMK_SetWarnPanelLedStatus 0",
                               "HLMK_SetWarnPanelLedStatus 8", "HLMK_SetWarnPanelLedStatus 24",
                               "HLMK_SetWarnPanelLedStatus 16", "HLMK_SetWarnPanelLedStatus 0"}));
  // Switches.
  Block(kWarnPanelBlock)[49] = 1;
  Block(kWarnPanelBlock)[51] = 1;
  Refresh();
  EXPECT_EQ(page->Label(2116)->CurrentColour(), Colour::Green);
  EXPECT_EQ(page->Label(2118)->CurrentColour(), Colour::Green);
  EXPECT_EQ(page->Label(2107)->CurrentColour(), Colour::Default);
  // Byte 51 picks one of three labels, and 3 stands for none of them, so the green label 2118 goes
  // back to the default colour.
  Block(kWarnPanelBlock)[51] = 3;
  Refresh();
  for (int id : {2107, 2118, 2119}) EXPECT_EQ(page->Label(id)->CurrentColour(), Colour::Default) << id;
  Refresh();
  // No byte has changed since the last refresh, so no label is drawn again.
  EXPECT_TRUE(page->Redrawn().empty());
  // A reopening redraws every switch whose byte is not 0; the lamp word stays.
  client.Clear();
  window.Back();
  EXPECT_EQ(Commands(), Lines{"HLMK_SetWarnPanelMode"});
  OpenWarnPanel();
  Refresh();
  // Label 2116 is here for byte 49, which is 1. The other three are here for byte 51, which is 3:
  // a value that lights no label still counts as not 0.
  EXPECT_EQ(page->Redrawn(), (std::vector<int>{2116, 2107, 2118, 2119}));
  EXPECT_EQ(page->LampWord(), 0);
}


TEST_F(DevicePagesTest, Da40OpensAndSendsTheFloodlightOnceThenOnChanges) {
  auto* page = qobject_cast<Da40TestPage*>(window.PageByName(instruments::page::kDa40Test));
  ASSERT_NE(page, nullptr);
  client.Clear();
  window.ButtonById(2253)->click();
  EXPECT_TRUE(page->isVisible());
  Refresh();
  EXPECT_EQ(Commands(), (Lines{"HLMK_SetDA40NGMode", "HLMK_SetDA40NGFloodLight 1"}));
  client.Clear();
  Refresh();
  Refresh();
  EXPECT_TRUE(Commands().empty());
  // Unlike the radio backlight, the floodlight slider sends on each change of value, without
  // waiting for a refresh.
  page->Slider(2256)->setValue(90);
  page->Slider(2256)->setValue(91);
  EXPECT_EQ(Commands(), (Lines{"HLMK_SetDA40NGFloodLight 90", "HLMK_SetDA40NGFloodLight 91"}));
  client.Clear();
  window.Back();
  EXPECT_EQ(Commands(), Lines{"HLMK_SetDA40NGMode"});
  EXPECT_FALSE(page->isVisible());
}

// The flaps LEDs share one word, UP being bit 0 and LDG bit 2: 1, then 1 + 4 = 5, then 5 - 1 = 4.
// The ELT and Hobbs buttons have commands of their own that carry plain 1 or 0. The caption case
// differs too: "On" and "Off" for the flaps, "OFF" for the ELT.
TEST_F(DevicePagesTest, Da40TogglesFlipOnTheirCaptions) {
  window.ButtonById(2253)->click();
  auto* page = qobject_cast<Da40TestPage*>(window.PageByName(instruments::page::kDa40Test));
  client.Clear();
  page->Button(2266)->click();  // UP
  page->Button(5)->click();     // LDG
  page->Button(2266)->click();
  EXPECT_EQ(Commands(), (Lines{"HLMK_SetDA40NGFlapsLed 1", "HLMK_SetDA40NGFlapsLed 5", "HLMK_SetDA40NGFlapsLed 4"}));
  EXPECT_EQ(page->Button(2266)->text(), "Off");
  EXPECT_EQ(page->Button(5)->text(), "On");
  client.Clear();
  EXPECT_EQ(page->Button(3)->text(), "OFF");
  page->Button(3)->click();
  page->Button(3)->click();
  page->Button(6)->click();
  EXPECT_EQ(Commands(), (Lines{"HLMK_SetDA40NGEltLed 1", "HLMK_SetDA40NGEltLed 0", "HLMK_SetDA40NGHobbs 1"}));
}

TEST_F(DevicePagesTest, Da40ShowsItsBlockAndClassifiesTheFuelSelector) {
  window.ButtonById(2253)->click();
  auto* page = qobject_cast<Da40TestPage*>(window.PageByName(instruments::page::kDa40Test));
  uint8_t* b = Block(1038);
  // All zero: on both midpoints, the caption stays.
  Refresh();
  EXPECT_EQ(page->Label(2291)->text(), "OFF");
  // Words 66, 68 and 70 are the stored points for OFF, CROSS and ON, and word 62 is the live
  // value. The limits are the midpoints: (100 + 500) / 2 = 300 and (500 + 900) / 2 = 700. 950 lies
  // beyond the last point and gives Error.
  Put16(b, 66, 100);
  Put16(b, 68, 500);
  Put16(b, 70, 900);
  struct Step {
    int value;
    const char* text;
    Colour colour;
  } steps[] = {{299, "OFF", Colour::Grey},  {300, "OFF", Colour::Grey}, {301, "CROSS", Colour::Green},
               {700, "CROSS", Colour::Green}, {701, "ON", Colour::Cyan}, {950, "Error", Colour::Grey},
               {500, "CROSS", Colour::Green}};
  // Keep the order of the steps. 300 and 700 lie exactly on a midpoint and show the caption of the
  // step before, OFF after 299 and CROSS after 301. The closing 500 shows that the label recovers
  // from Error.
  for (const Step& s : steps) {
    Put16(b, 62, static_cast<uint16_t>(s.value));
    Refresh();
    EXPECT_EQ(page->Label(2291)->text(), s.text) << s.value;
    EXPECT_EQ(page->Label(2291)->CurrentColour(), s.colour) << s.value;
  }
  // Switches, flaps and bars.
  b[52] = 0x02;  // landing light
  b[53] = 1;
  Put16(b, 72, 300);
  Put16(b, 76, 100);
  Put16(b, 78, 700);
  Put16(b, 58, 2048);
  Refresh();
  EXPECT_EQ(page->Label(2265)->text(), "ON");
  EXPECT_EQ(page->Label(2265)->CurrentColour(), Colour::Green);
  EXPECT_EQ(page->Label(2276)->text(), "T/O");
  // This bar takes its range from words 76 and 78 and its position from word 72. Bar 2258 runs up
  // to 4096 and gets its position from word 58.
  EXPECT_EQ(page->Bar(1217)->Lower(), 100);
  EXPECT_EQ(page->Bar(1217)->Upper(), 700);
  EXPECT_EQ(page->Bar(1217)->Pos(), 300);
  EXPECT_EQ(page->Bar(2258)->Upper(), 4096);
  EXPECT_EQ(page->Bar(2258)->Pos(), 2048);
  // 3 is no flap position, so the label keeps its last text.
  b[53] = 3;
  Refresh();
  EXPECT_EQ(page->Label(2276)->text(), "T/O");
}

TEST_F(DevicePagesTest, Da40CanvasScrollsWithItsOwnSteps) {
  window.ButtonById(2253)->click();
  auto* page = qobject_cast<Da40TestPage*>(window.PageByName(instruments::page::kDa40Test));
  page->resize(500, 400);
  QScrollBar* h = page->Scroller().Horizontal();
  QScrollBar* v = page->Scroller().Vertical();
  ASSERT_TRUE(h->isVisible());
  ASSERT_TRUE(v->isVisible());
  // The canvas is 850 by 650, and each bar's range is the canvas size less the visible size, which
  // the other bar's thickness reduces further.
  EXPECT_EQ(h->maximum(), 850 - (500 - v->width()));
  EXPECT_EQ(v->maximum(), 650 - (400 - h->height()));
  h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(h->value(), 2);
  h->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // The steps are not symmetric: a page step forward adds 2 and a page step back takes 1, so 2
  // goes to 4 and then to 3. The canvas moves by the negated bar values, hence (-3, -2).
  EXPECT_EQ(h->value(), 4);
  h->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(h->value(), 3);
  v->triggerAction(QAbstractSlider::SliderPageStepAdd);
  v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(v->value(), 2);
  EXPECT_EQ(page->Scroller().Canvas()->pos(), QPoint(-3, -2));
  v->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(v->value(), v->maximum());
  // A resize returns to the origin.
  page->resize(520, 420);
  EXPECT_EQ(h->value(), 0);
  EXPECT_EQ(v->value(), 0);
  EXPECT_EQ(page->Scroller().Canvas()->pos(), QPoint(0, 0));
  page->resize(900, 700);
  EXPECT_FALSE(h->isVisible());
  EXPECT_FALSE(v->isVisible());
}

// Adds the DA40NG calibration page. Each section is driven by a single button that serves in turn
// as Start, Next, Save and OK, so a test runs a section by clicking the same id again and again.
class Da40CalibrationTest : public DevicePagesTest {
 protected:
  // Uses EXPECT_TRUE because GoogleTest's ASSERT macros work only in functions that return void.
  PanelCalibrationWidget* Open() {
    window.ButtonById(2254)->click();
    auto* page = qobject_cast<PanelCalibrationWidget*>(window.PageByName(instruments::page::kDa40Cal));
    EXPECT_TRUE(page->isVisible());
    return page;
  }
  QString Prompt(PanelCalibrationWidget* page, int id) { return page->Get<QLabel>(id)->text(); }
  // The sections' buttons, used to check the lock: while one section runs or waits for its OK, the
  // other seven are disabled.
  static constexpr int kStarts[] = {1080, 1074, 1075, 1076, 1077, 1078, 2349, 2347};
};

TEST_F(Da40CalibrationTest, RudderOutOfRangeOnTheSecondPointThenOkFreesTheOthers) {
  PanelCalibrationWidget* page = Open();
  EXPECT_EQ(Prompt(page, 1252), "Click the Start button to Rudder calibration");
  client.Clear();
  page->Button(1075)->click();
  EXPECT_EQ(Commands(), Lines{"HLMK_DA40NGEnterCalibrateMode"});
  EXPECT_EQ(Prompt(page, 1252), "Please set the Rudder to the Left position.and click the 'Next' button");
  EXPECT_EQ(page->Button(1075)->text(), "Next");
  for (int id : kStarts) EXPECT_EQ(page->Button(id)->isEnabled(), id == 1075) << id;
  page->Button(1075)->click();  // point 0
  EXPECT_EQ(Prompt(page, 1252), "Please set the Rudder to the Right position.and click the 'Next' button");
  // Set between the two points, so that point 0 is accepted and only point 1 reports out of range.
  // The section then stands at step 10, still in calibrate mode, and holds the others locked until
  // OK sends the quit command.
  client.SetPointStatus("HLMK_CalibrateDA40NGRudder", 2);
  page->Button(1075)->click();  // point 1: out of range
  EXPECT_EQ(Prompt(page, 1252), "Out of range.Please Click the 'OK' button to return to the first step");
  EXPECT_EQ(page->Button(1075)->text(), "OK");
  EXPECT_EQ(page->Machine(2).Step(), 10);
  for (int id : kStarts) EXPECT_EQ(page->Button(id)->isEnabled(), id == 1075) << id;
  client.Clear();
  page->Button(1075)->click();
  EXPECT_EQ(Commands(), Lines{"HLMK_DA40NGQuitCalibrateMode"});
  EXPECT_EQ(Prompt(page, 1252), "Click the Start button to Rudder calibration");
  EXPECT_EQ(page->Button(1075)->text(), "Start");
  for (int id : kStarts) EXPECT_TRUE(page->Button(id)->isEnabled()) << id;
}

TEST_F(Da40CalibrationTest, LeftBrakeRunAndItsResetText) {
  PanelCalibrationWidget* page = Open();
  EXPECT_EQ(Prompt(page, 1256), "Click the Start button to Brake Left calibration");
  client.Clear();
  // Start, two points and the save: four clicks and four commands. The button is then at OK, and
  // the next click ends the run.
  for (int i = 0; i < 4; ++i) page->Button(1076)->click();
  EXPECT_EQ(Commands(), (Lines{"HLMK_DA40NGEnterCalibrateMode", "HLMK_CalibrateDA40NGRudderBrakeLeft",
                               "HLMK_CalibrateDA40NGRudderBrakeLeft", "HLMK_CalibrateDA40NGRudderBrakeLeftSave"}));
  EXPECT_EQ(Prompt(page, 1256),
            "The RudderBrakeLeft calibration success.Please click the OK button to complete the calibration");
  page->Button(1076)->click();
  // The wording after a run differs from the text shown on opening, "RudderBrakeLeft" instead of
  // "Brake Left". The strings are compared exactly, so both forms matter.
  EXPECT_EQ(Prompt(page, 1256), "Click the Start button to RudderBrakeLeft calibration");
  // The right brake names itself in the left brake's words.
  page->Button(1077)->click();
  EXPECT_EQ(Prompt(page, 1259),
            "Please set the RudderBrakeRight to the Release position.and click the 'Next' button");
  page->Button(1077)->click();
  EXPECT_EQ(Prompt(page, 1259),
            "Please set the RudderBrakeRight to the Activate position.and click the 'Next' button");
}

TEST_F(Da40CalibrationTest, FlashFailuresHaveACommaAfterAPointAndAFullStopAfterTheSave) {
  PanelCalibrationWidget* page = Open();
  client.SetPointStatus("HLMK_CalibrateDA40NGThrottle", 3);
  page->Button(2349)->click();
  page->Button(2349)->click();
  EXPECT_EQ(Prompt(page, 1265), "Failed to write to FLASH,Please Click the 'OK' button to return to the first step");
  // OK takes the section back to its first step. The four clicks below are then Start, two points
  // that now succeed with status 1, and the save that fails with 3.
  page->Button(2349)->click();
  client.SetPointStatus("HLMK_CalibrateDA40NGThrottle", 1);
  client.SetPointStatus("HLMK_CalibrateDA40NGThrottleSave", 3);
  for (int i = 0; i < 4; ++i) page->Button(2349)->click();
  EXPECT_EQ(Prompt(page, 1265), "Failed to write to FLASH.Please Click the 'OK' button to return to the first step");
  // A failed enter shows the time-out text.
  page->Button(2349)->click();
  client.SetCommandResult("HLMK_DA40NGEnterCalibrateMode", 2250);
  page->Button(1080)->click();
  EXPECT_EQ(Prompt(page, 1268),
            "Connection hardware timeout.Please Click the 'OK' button to return to the first step");
}

// Start and one point bring the section to step 2. Back must then quit calibrate mode before it
// sends the page mode, and reopening finds the section at step 0 with every button free.
TEST_F(Da40CalibrationTest, BackAbortsTheRunningSectionBeforeModeOne) {
  PanelCalibrationWidget* page = Open();
  page->Button(1074)->click();
  page->Button(1074)->click();
  EXPECT_EQ(page->Machine(1).Step(), 2);
  client.Clear();
  window.Back();
  EXPECT_EQ(Commands(), (Lines{"HLMK_DA40NGQuitCalibrateMode", "HLMK_SetDA40NGMode"}));
  Open();
  EXPECT_EQ(page->Machine(1).Step(), 0);
  EXPECT_EQ(Prompt(page, 1247), "Click the Start button to Pitch calibration");
  for (int id : kStarts) EXPECT_TRUE(page->Button(id)->isEnabled()) << id;
  // Nothing running: Back sends the mode only.
  client.Clear();
  window.Back();
  EXPECT_EQ(Commands(), Lines{"HLMK_SetDA40NGMode"});
}

TEST_F(Da40CalibrationTest, ValueTextsAndTheTallCanvas) {
  PanelCalibrationWidget* page = Open();
  Put16(Block(1038), 62, 321);
  Put16(Block(1038), 132, 4000);
  Refresh();
  EXPECT_EQ(page->Label(2345)->text(), "321");
  EXPECT_EQ(page->Label(1220)->text(), "4000");
  EXPECT_EQ(page->Label(1221)->text(), "0");
  page->resize(800, 500);
  QScrollBar* v = page->View()->Vertical();
  ASSERT_TRUE(v->isVisible());
  // The canvas is 1250 high, which leaves 750 to scroll. Nothing is taken off for a horizontal
  // bar, and at the maximum the canvas stands at -750.
  EXPECT_EQ(v->maximum(), 1250 - 500);
  v->triggerAction(QAbstractSlider::SliderPageStepAdd);
  v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(v->value(), 2);
  v->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(page->View()->Canvas()->pos(), QPoint(0, -750));
  page->resize(800, 520);
  EXPECT_EQ(v->value(), 0);
  // Every section's group lies on the canvas.
  for (const gaugecal::SectionDescriptor& d : Da40CalibrationPage().sections) {
    QWidget* group = page->Control(d.group);
    ASSERT_NE(group, nullptr) << d.caption;
    // A group below 1250 could not be scrolled into view, since the bar's range ends at the canvas
    // height.
    EXPECT_LE(group->geometry().bottom(), 1250) << d.caption;
  }
}

}  // namespace
}  // namespace panels
