// The console test page, offscreen, against the recording fakes: opened
// from the hardware test window, its refresh and its buttons.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QSlider>

#include <gtest/gtest.h>

#include <algorithm>

#include "page_window.h"
#include "page_test_support.h"
#include "instruments/hardware_test_window.h"
#include "instruments/window_tables.h"
#include "panels/calibration_page.h"
#include "panels/console_page.h"
#include "panels/factory.h"
#include "skelvar/testing/fakes.h"

namespace panels {
namespace {

// Runs the page inside the real hardware test window, with the fakes taking the place of the
// device. A test changes bytes in the block, calls Refresh and then looks at the widgets or the
// recorded commands.
class ConsolePageTest : public testing::PageWindowTest {
 protected:
  void SetUp() override {
    // Set before the window is shown, so that the first refresh already finds the console's count
    // at 1.
    status.record.SetCount(kConsoleBlock, 1);
    window.show();
    Refresh();
    page = qobject_cast<ConsoleTestPage*>(window.PageByName(instruments::page::kConsoleTest));
    // Fatal on purpose: when SetUp fails this way gtest skips the test body, which would otherwise
    // use a null page.
    ASSERT_NE(page, nullptr);
    canvas = page->Canvas();
  }

  // Points into the record itself. A write takes effect on the page at the next Refresh, not
  // before.
  uint8_t* Block() { return status.record.Block(kConsoleBlock); }
  void Put16(int offset, uint16_t v) { testing::Put16(Block(), offset, v); }
  void Open() {
    window.ButtonById(1561)->click();
    Refresh();
  }
  void Click(int id) { canvas->Button(id)->click(); }

  // Both are borrowed from the window and are not deleted here.
  ConsoleTestPage* page = nullptr;
  ConsoleCanvas* canvas = nullptr;
};

TEST_F(ConsolePageTest, OpensWithTheBacklightOnceAndKeepsCaptionsOnAZeroBlock) {
  client.Clear();
  Open();
  EXPECT_TRUE(page->isVisible());
  const std::vector<std::string> calls = Commands();
  ASSERT_FALSE(calls.empty());
  // Counts this one command in place of comparing the list, as opening the page may send others
  // too.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "HLMK_SetConsoleBacklight 255"), 1);
  EXPECT_EQ(canvas->Label(1369)->text(), "Apdiscomect");
  EXPECT_EQ(canvas->Label(1210)->text(), QString::fromUtf8("20°"));
  EXPECT_EQ(canvas->Label(1619)->text(), "DOWN");
  // Repaints send nothing; a moved slider sends its value at once.
  client.Clear();
  canvas->repaint();
  Refresh();
  EXPECT_TRUE(Commands().empty());
  // A changed slider value sends from within setValue; no Refresh is needed before the command is
  // there.
  canvas->Slider(1674)->setValue(40);
  EXPECT_EQ(Commands(), std::vector<std::string>{"HLMK_SetConsoleBacklight 40"});
  EXPECT_EQ(page->Scroll()->Canvas()->size(), QSize(1677, 700));
}

TEST_F(ConsolePageTest, CreatingTheWindowSendsNothingForTheHiddenPage) {
  client.Clear();
  // Builds a second window with the panel factory, whose pages begin hidden. Other commands are
  // allowed; the backlight's belongs to opening the page and must not be among them.
  instruments::HardwareTestWindow another{client, confirmer, processes, "/opt/sim", nullptr, MakePanelPage};
  for (const std::string& c : Commands()) EXPECT_EQ(c.find("HLMK_SetConsoleBacklight"), std::string::npos) << c;
}

TEST_F(ConsolePageTest, ScrollStepsInPixelsAndANewSizeReturnsToTheOrigin) {
  Open();
  QScrollBar* v = page->Scroll()->Vertical();
  QScrollBar* h = page->Scroll()->Horizontal();
  // The steps below add up to 15, so the range has to be larger or the bar would stop at its end
  // and hide a wrong step size.
  ASSERT_GT(h->maximum(), 20);
  EXPECT_EQ(h->maximum() + page->Scroll()->ViewSize().width(), ConsoleCanvas::kWidth);
  h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(h->value(), 5);
  // Sideways a single step is 5 pixels and a page step 10, so 5 becomes 15 here and the step back
  // gives 5 again.
  h->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(h->value(), 15);
  h->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(h->value(), 5);
  h->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(h->value(), h->maximum());
  EXPECT_EQ(canvas->x(), -h->maximum());  // the far right edge in view

  // The horizontal bar stands at its maximum at this point, so a value of 0 shows that the change
  // of size itself moved the view back.
  page->resize(page->width(), 300);
  EXPECT_EQ(h->value(), 0);
  ASSERT_GT(v->maximum(), 3);
  // Downwards the page step and the single step are both one pixel, unlike the sideways ones.
  v->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(v->value(), 1);
  v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(v->value(), 2);
  // Two notches down, then half a notch twice: one pixel each notch.
  for (int delta : {-240, -60, -60}) {
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(page->Scroll()->Canvas(), &wheel);
  }
  // Starts from 2. A notch is 120 units, so -240 adds 2, and the two halves of -60 add up to 1
  // more, giving 5. Dropping a part notch would leave it at 4.
  EXPECT_EQ(v->value(), 5);
  EXPECT_EQ(canvas->y(), -5);
  page->resize(page->width(), 310);
  EXPECT_EQ(v->value(), 0);
}

TEST_F(ConsolePageTest, RefreshShowsLabelsBarsAndEdits) {
  Open();
  Block()[54] = 5;  // left magneto: no such position
  Block()[56] = 4;  // tank: no such position
  Block()[49] = 0x08;
  Block()[66] = 70;
  Put16(104, 100);
  Put16(106, 2800);
  Put16(100, 1200);
  Put16(114, 3000);
  Put16(120, 4000);
  Refresh();
  EXPECT_EQ(canvas->Label(1613)->text(), "OFF");
  EXPECT_EQ(canvas->Label(1613)->CurrentColour(), Colour::Default);
  EXPECT_EQ(canvas->Label(1626)->CurrentColour(), Colour::Default);
  EXPECT_EQ(canvas->Label(1620)->text(), "Parking");
  EXPECT_EQ(canvas->Edit(1678)->text(), "70");
  EXPECT_EQ(canvas->Bar(1213)->Pos(), 1200);
  // The bar is only drawn the other way round; its position remains the value from the block,
  // 1200.
  EXPECT_TRUE(canvas->Bar(1213)->invertedAppearance());
  EXPECT_EQ(canvas->Label(1228)->text(), "1200");
  EXPECT_EQ(canvas->Label(1227)->text(), "2800");
  EXPECT_EQ(canvas->Bar(1211)->Pos(), 3000);
  // No byte was set for this bar. A value of 0 is shown at 41, not at the bar's zero.
  EXPECT_EQ(canvas->Bar(1639)->Pos(), 41);

  // A trim switch UP is drawn on blue in white, DOWN on green in the usual
  // dark text.
  Block()[130] = 2;
  Refresh();
  EXPECT_EQ(canvas->Label(1367)->CurrentColour(), Colour::Blue);
  EXPECT_EQ(canvas->Label(1367)->palette().color(QPalette::WindowText), QColor(Qt::white));
  Block()[130] = 1;
  Refresh();
  EXPECT_EQ(canvas->Label(1367)->text(), "DOWN");
  // Label 1368 has had no value in this test and so serves as the sample of the usual text colour.
  // Going from UP to DOWN must take the white away again.
  EXPECT_EQ(canvas->Label(1367)->palette().color(QPalette::WindowText),
            canvas->Label(1368)->palette().color(QPalette::WindowText));
  EXPECT_NE(canvas->Label(1367)->palette().color(QPalette::WindowText), QColor(Qt::white));
}

TEST_F(ConsolePageTest, ReopeningShowsTheBlockAgainOnTheResetBars) {
  Open();
  Put16(60, 2000);  // aileron trim
  Put16(132, 3000);  // pitch, range 0..0 folded
  Put16(138, 4000);
  Refresh();
  EXPECT_EQ(canvas->Bar(1634)->Pos(), 2000);
  // The block doesn't change between closing and opening. The bars are reset in the meantime, so a
  // refresh that compared only with the last values read would leave them empty.
  window.Back();
  Open();
  EXPECT_EQ(canvas->Bar(1634)->Pos(), 2000);
  EXPECT_EQ(canvas->Bar(1217)->Pos(), 3000);
}

TEST_F(ConsolePageTest, ButtonsSendTheirCommands) {
  Open();
  // Flaps limits of 1000 and 3000 and a trim range of 0 to 2800 with the trim at 1200; the numbers
  // expected below all come from these.
  Put16(84, 1000);
  Put16(86, 3000);
  Put16(104, 0);
  Put16(106, 2800);
  Put16(100, 1200);
  Refresh();
  client.Clear();
  // The slider already stands at UP (its new minimum): UP comes last.
  for (int id : {1373, 1374, 1375, 1372}) {
    Click(id);
    Refresh();
  }
  // Each preset arrives twice, from the button and from the slider it moves. A slider already at
  // the value would send nothing, hence the order of the clicks.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_SetConsoleFlaps 1960", "HLMK_SetConsoleFlaps 1960",
                                                  "HLMK_SetConsoleFlaps 2520", "HLMK_SetConsoleFlaps 2520",
                                                  "HLMK_SetConsoleFlaps 3000", "HLMK_SetConsoleFlaps 3000",
                                                  "HLMK_SetConsoleFlaps 1000", "HLMK_SetConsoleFlaps 1000"}));
  client.Clear();
  // In order: stop, which sends the present 1200, then centre, halfway at 1400, then the two ends,
  // 0 and 2800.
  Click(1235);
  Click(1234);
  Click(1232);
  Click(1233);
  // A target beyond the range is brought back to 2800, and the edit is rewritten to show what was
  // sent.
  canvas->Edit(1240)->setText("9000");
  Click(1236);
  EXPECT_EQ(canvas->Edit(1240)->text(), "2800");
  canvas->Edit(1684)->setText("");
  Click(1677);
  canvas->Edit(1680)->setText("150");
  Click(1681);
  EXPECT_EQ(canvas->Edit(1684)->text(), "1");
  EXPECT_EQ(canvas->Edit(1680)->text(), "100");
  // The time goes out as a whole number of hundredths: 12.345 becomes 1234 and the last digit is
  // lost.
  canvas->Edit(1409)->setText("12.345");
  Click(1408);
  Click(1640);
  Click(1238);
  EXPECT_EQ(Commands(), (std::vector<std::string>{
                            "HLMK_SetConsolePos 1200", "HLMK_SetConsolePos 1400", "HLMK_SetConsolePos 0",
                            "HLMK_SetConsolePos 2800", "HLMK_SetConsolePos 2800",
                            "HLMK_ConsoleSetAileronTrimPercent 1", "HLMK_ConsoleSetRudderValuePercent 100",
                            "HLMK_ConsoleSetTrimWheelControlTime 1234", "HLMK_SetHobbs 1",
                            "HLMK_SetConsoleMotorEnable 1"}));
  EXPECT_TRUE(canvas->HobbsOn());
}

TEST_F(ConsolePageTest, GearLightCountersRestartOnReopening) {
  Open();
  client.Clear();
  Click(1636);
  Click(1637);
  Click(1560);
  // The lights add up as 1, 4 and 16 to 21. This second click takes the 4 out again and leaves 17.
  Click(1637);
  window.Back();
  Open();
  client.Clear();
  // The restarted count makes this click a switching on, though the light is lit already, so 17
  // goes out unchanged. The next click puts it out and sends 16.
  Click(1636);
  Click(1636);
  EXPECT_EQ(Commands(), (std::vector<std::string>{"HLMK_SetConsoleLandingGearIndicator 17",
                                                  "HLMK_SetConsoleLandingGearIndicator 16"}));
}

// ---- Console calibration page --------------------------------------------------------------

class ConsoleCalibrationPageTest : public ConsolePageTest {
 protected:
  static constexpr int kPitch = 1261, kPitchPrompt = 1259;
  // Gives null when the page is missing or of another type, so the callers assert on it. The
  // Refresh lets the opened page take up the block before a test looks at it.
  PanelCalibrationWidget* OpenCalibration() {
    window.ButtonById(1562)->click();
    Refresh();
    return qobject_cast<PanelCalibrationWidget*>(window.PageByName(instruments::page::kConsoleCal));
  }
  // Lists the start buttons that can be clicked, in table order. With no section running that is
  // all ten; with one running only its own id is left.
  static std::vector<int> Enabled(PanelCalibrationWidget* p) {
    std::vector<int> out;
    for (const gaugecal::SectionDescriptor& d : p->Spec().sections)
      if (p->Button(d.start)->isEnabled()) out.push_back(d.start);
    return out;
  }
};

TEST_F(ConsoleCalibrationPageTest, PitchFlashTextsLockTheNineOthersUntilOk) {
  PanelCalibrationWidget* cal = OpenCalibration();
  ASSERT_NE(cal, nullptr);
  EXPECT_TRUE(cal->isVisible());
  EXPECT_EQ(Enabled(cal).size(), 10u);
  client.SetPointStatus("HLMK_ConsoleCalibrateElevatorsCenterNoneHigh", 3);
  // Start and four points, the last of which answers 3. The section then waits on OK, and the
  // others stay locked until it is clicked.
  for (int i = 0; i < 5; ++i) cal->Button(kPitch)->click();
  EXPECT_EQ(cal->Get<QLabel>(kPitchPrompt)->text(), kFlashComma);
  EXPECT_EQ(cal->Button(kPitch)->text(), "OK");
  EXPECT_EQ(Enabled(cal), std::vector<int>{kPitch});
  cal->Button(kPitch)->click();
  EXPECT_EQ(cal->Get<QLabel>(kPitchPrompt)->text(), "Click the Start button to Pitch(Elevators) calibration");
  EXPECT_EQ(Enabled(cal).size(), 10u);

  // The fake keeps an answer until it is replaced. Without this line the second run would stop at
  // the same point and never come to the save.
  client.SetPointStatus("HLMK_ConsoleCalibrateElevatorsCenterNoneHigh", 1);
  client.SetPointStatus("HLMK_ConsoleCalibrateElevatorsSave", 3);
  // One click more than before: Start, four points and the save, which now fails.
  for (int i = 0; i < 6; ++i) cal->Button(kPitch)->click();
  EXPECT_EQ(cal->Get<QLabel>(kPitchPrompt)->text(), kFlashStop);
  EXPECT_EQ(Enabled(cal), std::vector<int>{kPitch});
  cal->Button(kPitch)->click();
  EXPECT_EQ(Enabled(cal).size(), 10u);
}

TEST_F(ConsoleCalibrationPageTest, BackAbortsARunningSectionAndTheLiveSlidersSend) {
  PanelCalibrationWidget* cal = OpenCalibration();
  ASSERT_NE(cal, nullptr);
  cal->Button(1290)->click();  // backlight: Start
  EXPECT_EQ(cal->Get<QLabel>(1289)->text(), "Please set the Console maximum backlight.and click the 'Next' button");
  EXPECT_TRUE(cal->Get<QSlider>(1292)->isEnabled());
  client.Clear();
  cal->Get<QLineEdit>(1412)->setText("20");
  // Typing alone changes nothing. The slider, and with it the lamp, follows only when the set
  // button is clicked.
  EXPECT_EQ(cal->Get<QSlider>(1292)->value(), 255);  // only "set" moves the slider
  cal->Button(1368)->click();
  EXPECT_EQ(cal->Get<QSlider>(1292)->value(), 20);
  cal->Get<QSlider>(1256)->setValue(3000);
  Refresh();
  // Read after the Refresh and searched without regard to order, since two sliders have moved and
  // only the presence of both values matters.
  std::vector<std::string> calls = Commands();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "HLMK_SetConsoleFlaps 3000"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "HLMK_SetConsoleBacklight 20"), calls.end());
  // 300 is above the slider's top, so both the slider and the edit end at 255.
  cal->Get<QLineEdit>(1412)->setText("300");
  cal->Button(1368)->click();
  Refresh();
  EXPECT_EQ(cal->Get<QSlider>(1292)->value(), 255);
  EXPECT_EQ(cal->Get<QLineEdit>(1412)->text(), "255");
  client.Clear();
  window.Back();
  EXPECT_FALSE(cal->isVisible());
  calls = Commands();
  ASSERT_GE(calls.size(), 2u);
  // The running section has to be quit before the console is given its mode again, so the quit
  // comes first and the mode command last.
  EXPECT_EQ(calls.front(), "HLMK_ConsoleQuitCalibrateMode");
  EXPECT_EQ(calls.back(), "HLMK_SetConsoleMode");
  client.Clear();
  cal = OpenCalibration();  // refreshes once
  EXPECT_EQ(cal->Button(1290)->text(), "Start");
  EXPECT_EQ(Enabled(cal).size(), 10u);
  // The slider was left at 3000. Opening the page puts it back to 2048, and the refresh sends that
  // value, so the pointer follows what the page shows.
  EXPECT_EQ(cal->Get<QSlider>(1256)->value(), 2048);
  calls = Commands();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "HLMK_SetConsoleFlaps 2048"), calls.end());
}

TEST_F(ConsoleCalibrationPageTest, TheTenBoxesFillTheCanvasWithoutOverlapping) {
  PanelCalibrationWidget* cal = OpenCalibration();
  ASSERT_NE(cal, nullptr);
  std::vector<QRect> boxes;
  for (const gaugecal::SectionDescriptor& d : cal->Spec().sections) {
    QWidget* box = cal->Control(d.group);
    ASSERT_NE(box, nullptr) << d.group;
    // The designed rectangle doesn't depend on the present size or scrolling of the page, so the
    // check holds for any window size.
    const QRect r = box->property("designed").toRect();
    // Each box is compared with those before it and is added to the list only afterwards. Every
    // pair is checked once and no box is compared with itself.
    for (const QRect& other : boxes) EXPECT_FALSE(r.intersects(other)) << d.group;
    // The box holds its button and, where it has one, its slider.
    EXPECT_TRUE(r.contains(cal->Button(d.start)->property("designed").toRect())) << d.group;
    // A slider id of 0 means that the section has none.
    if (d.slider != 0) {
      EXPECT_TRUE(r.contains(cal->Control(d.slider)->property("designed").toRect())) << d.group;
    }
    boxes.push_back(r);
  }
  ASSERT_EQ(boxes.size(), 10u);
  EXPECT_GT(boxes.back().bottom(), 1400);
  EXPECT_LT(boxes.back().bottom(), 1500);
}

// ---- Hardware protocol data page ------------------------------------------------------------

TEST_F(ConsolePageTest, ProtocolDataPageIsCreatedHiddenWithItsNineDevices) {
  auto* data = qobject_cast<ProtocolDataPage*>(window.PageByName(instruments::page::kProtocolData));
  ASSERT_NE(data, nullptr);
  EXPECT_FALSE(data->isVisible());
  // The button that would lead to this page is hidden too, so the page exists but can't be reached
  // from the window.
  EXPECT_FALSE(window.ButtonById(1329)->isVisible());
  auto* devices = data->Get<QComboBox>(1334);
  ASSERT_NE(devices, nullptr);
  QStringList names;
  for (int i = 0; i < devices->count(); ++i) names << devices->itemText(i);
  EXPECT_EQ(names, (QStringList{"Switch", "Ciruit Breaker", "Throttle", "YOKE", "Rudder", "TRIM", "G1000 PFD",
                                "G1000 MFD", "G1000 Audio"}));
  // Nothing is selected. A QComboBox selects its first entry by itself when it is filled, so the
  // index has to be set back to -1 after the names are added.
  EXPECT_EQ(devices->currentIndex(), -1);
  EXPECT_NE(data->Control(1023), nullptr);
  EXPECT_NE(data->Control(1022), nullptr);
  // Opening other pages leaves it hidden; it makes no calls of its own.
  client.Clear();
  Open();
  EXPECT_FALSE(data->isVisible());
  for (const std::string& c : Commands()) EXPECT_EQ(c.find("Protocol"), std::string::npos) << c;
}

}  // namespace
}  // namespace panels
