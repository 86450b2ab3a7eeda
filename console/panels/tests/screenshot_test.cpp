// The switch panel test page, the throttle quadrant and G1000 audio panel
// calibration pages and the control console's test and calibration pages
// under a virtual X display,
// saved as PNG files in the build folder (screenshots/) for a person to look
// at.
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "instruments/window_tables.h"
#include "page_test_support.h"
#include "panels/calibration_page.h"
#include "panels/console_page.h"
#include "panels/test_pages.h"
#include "screenshot_support.h"

namespace {

using panels::testing::Put16;

// A calibration page opened from its window button with one section started
// (the page at its top, then scrolled to its bottom), saved as <name>.png
// and <name>_bottom.png; the page, or null when it is not there.
panels::PanelCalibrationWidget* ShootCalibration(panels::testing::ScreenshotBench& bench,
                                                 const std::shared_ptr<instruments::HardwareStatus>& status,
                                                 int opener, const char* pageName, int section,
                                                 const std::string& name) {
  instruments::HardwareTestWindow& window = *bench.window;
  window.ButtonById(opener)->click();
  auto* page = qobject_cast<panels::PanelCalibrationWidget*>(window.PageByName(pageName));
  if (page == nullptr) return nullptr;
  page->Button(section)->click();
  window.Refresh(status);
  QTest::qWait(200);
  EXPECT_TRUE(bench.Save(name + ".png"));
  page->ScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  window.Refresh(status);
  QTest::qWait(200);
  EXPECT_TRUE(bench.Save(name + "_bottom.png"));
  return page;
}

// The console test page with some lights, switches and bars lit (in the
// window, and its whole canvas), then the console calibration page.
void ShootConsolePages(panels::testing::ScreenshotBench& bench, std::shared_ptr<instruments::HardwareStatus> status) {
  instruments::HardwareTestWindow& window = *bench.window;
  status->record.SetCount(1034, 1);
  uint8_t* c = status->record.Block(1034);
  c[48] = (1 << 5) | (1 << 6);          // BAT, LALT
  c[49] = (1 << 0) | (1 << 3) | (1 << 5);  // AVI, parking brake, STROBE
  c[50] = (1 << 2) | (1 << 4) | (1 << 6);  // PITOT, ALT AIR, FUEL LEFT
  c[51] = (1 << 2) | (1 << 3) | (1 << 7);  // gear down, PROP SYNC, left push-to-talk
  c[54] = 3;                            // BOTH
  c[55] = 4;                            // START
  c[56] = 2;                            // BOTH tanks
  Put16(c, 58, 3000);
  Put16(c, 60, 1500);
  c[62] = 40;
  Put16(c, 64, 2500);
  c[66] = 60;
  const int flaps[5][2] = {{68, 1300}, {72, 200}, {74, 3800}, {76, 1200}, {78, 2400}};  // 10°
  for (const auto& f : flaps) Put16(c, f[0], static_cast<uint16_t>(f[1]));
  Put16(c, 84, 500);
  Put16(c, 86, 3500);
  Put16(c, 100, 2000);
  Put16(c, 104, 0);
  Put16(c, 106, 7450);
  Put16(c, 110, 1);
  Put16(c, 114, 2800);
  Put16(c, 120, 4095);
  Put16(c, 122, 1000);
  Put16(c, 128, 4095);
  c[130] = 1;  // DOWN
  c[131] = 2;  // UP
  for (int axis : {132, 144, 156}) {
    Put16(c, axis, 3000);
    Put16(c, axis + 4, 100);
    Put16(c, axis + 6, 4000);
    Put16(c, axis + 8, 1900);
    Put16(c, axis + 10, 2100);
  }
  c[158] = 75;
  Put16(c, 168, 1800);
  Put16(c, 174, 4095);
  Put16(c, 176, 600);
  Put16(c, 182, 4095);
  window.Refresh(status);
  window.ButtonById(1561)->click();
  auto* page = qobject_cast<panels::ConsoleTestPage*>(window.PageByName(instruments::page::kConsoleTest));
  ASSERT_NE(page, nullptr);
  window.Refresh(status);
  QTest::qWait(200);
  ASSERT_TRUE(bench.Save("panels_console_test.png"));
  ASSERT_TRUE(page->Canvas()->grab().save(QString::fromStdString(bench.Folder() + "/panels_console_canvas.png")));
  // Every scroll range reaches the canvas's far edges.
  instruments::ScrollView* scroll = page->Scroll();
  EXPECT_EQ(scroll->Horizontal()->maximum() + scroll->ViewSize().width(), panels::ConsoleCanvas::kWidth);
  EXPECT_EQ(scroll->Vertical()->maximum() + scroll->ViewSize().height(), panels::ConsoleCanvas::kHeight);

  window.Back();
  // The pitch section at its first point; at the bottom the flaps sections.
  panels::PanelCalibrationWidget* cal =
      ShootCalibration(bench, status, 1562, instruments::page::kConsoleCal, 1261, "panels_console_calibration");
  ASSERT_NE(cal, nullptr);
  EXPECT_EQ(cal->Button(1261)->text(), "Next");
  window.Back();
}

TEST(Screenshots, SwitchPanelAndThrottleCalibrationPages) {
  if (!skelvar::testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  panels::testing::ScreenshotBench bench;
  ASSERT_TRUE(bench.Start("panels_screenshot_test"));
  instruments::HardwareTestWindow& window = *bench.window;
  auto status = std::make_shared<instruments::HardwareStatus>();
  for (int type : {1001, 1002, 1003, 1004, 1005, 1006}) status->record.SetCount(type, 1);
  uint8_t* sw = status->record.Block(1001);
  sw[48] = (1 << 3) | (1 << 5) | (1 << 7);  // ALT, BUS 1, beacon
  sw[49] = (1 << 1) | (1 << 5);             // taxi, pitot
  sw[51] = 2;                               // standby battery TEST
  Put16(sw, 52, 3000);
  Put16(sw, 54, 1200);
  Put16(sw, 56, 4095);
  Put16(sw, 58, 200);
  status->hostAddress = "127.0.0.1";
  window.Refresh(status);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
  window.ButtonById(1072)->click();
  window.Refresh(status);
  QTest::qWait(200);
  ASSERT_TRUE(bench.Save("panels_switch_test.png"));

  window.Back();
  uint8_t* th = status->record.Block(1002);
  Put16(th, 50, 1234);
  Put16(th, 58, 2345);
  Put16(th, 66, 3456);
  Put16(th, 78, 1500);
  // The flaps section at its first point; at the bottom the backlight section.
  panels::PanelCalibrationWidget* page =
      ShootCalibration(bench, status, 1241, instruments::page::kThrottleCal, 1085, "panels_throttle_calibration");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Button(1085)->text(), "Next");
  EXPECT_FALSE(QImage(QString::fromStdString(bench.Folder() + "/panels_throttle_calibration.png")).isNull());

  // The audio panel's calibration page: its two sections, the LEDs started.
  window.Back();
  status->record.SetCount(1037, 1);
  status->record.Block(1037)[48] = 1;  // connected
  window.Refresh(status);
  window.ButtonById(1411)->click();
  auto* audio = qobject_cast<panels::PanelCalibrationWidget*>(window.PageByName(instruments::page::kAudioCal));
  ASSERT_NE(audio, nullptr);
  audio->Button(1297)->click();
  window.Refresh(status);
  QTest::qWait(200);
  ASSERT_TRUE(bench.Save("panels_g1000_audio_calibration.png"));
  EXPECT_EQ(audio->Button(1297)->text(), "Next");

  window.Back();
  ShootConsolePages(bench, status);
}

}  // namespace
