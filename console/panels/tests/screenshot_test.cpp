// The switch panel test page and the throttle quadrant calibration page
// under a virtual X display, saved as PNG files in the build folder
// (screenshots/) for a person to look at.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <filesystem>

#include <gtest/gtest.h>

#include "page_test_support.h"
#include "instruments/hardware_test_window.h"
#include "instruments/window_tables.h"
#include "panels/calibration_page.h"
#include "panels/factory.h"
#include "panels/test_pages.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/testing/xvfb.h"

// The X platform plug-in's D-Bus library keeps one buffer for the life of the
// process; it is not ours to free.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

using panels::testing::Put16;

TEST(Screenshots, SwitchPanelAndThrottleCalibrationPages) {
  if (!skelvar::testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  skelvar::testing::XvfbDisplay display;
  ASSERT_TRUE(display.Start());
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int argc = 1;
  char name[] = "panels_screenshot_test";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  const std::string folder = FTD_TEST_BUILD_DIR "/screenshots";
  std::filesystem::create_directories(folder);

  skelvar::testing::FakeHostClient client;
  skelvar::testing::FakeConfirmer confirmer;
  skelvar::testing::FakeProcesses processes;
  client.Open("127.0.0.1", 16236);
  instruments::HardwareTestWindow window(client, confirmer, processes, "/opt/Sim", nullptr, panels::MakePanelPage);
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
  const QString switches = QString::fromStdString(folder + "/panels_switch_test.png");
  ASSERT_TRUE(skelvar::testing::SaveWindowShot(&window, switches));

  window.Back();
  uint8_t* th = status->record.Block(1002);
  Put16(th, 50, 1234);
  Put16(th, 58, 2345);
  Put16(th, 66, 3456);
  Put16(th, 78, 1500);
  window.ButtonById(1241)->click();
  auto* page = qobject_cast<panels::PanelCalibrationWidget*>(window.PageByName(instruments::page::kThrottleCal));
  ASSERT_NE(page, nullptr);
  page->Button(1085)->click();  // the flaps section at its first point
  window.Refresh(status);
  QTest::qWait(200);
  const QString throttle = QString::fromStdString(folder + "/panels_throttle_calibration.png");
  ASSERT_TRUE(skelvar::testing::SaveWindowShot(&window, throttle));
  EXPECT_EQ(page->Button(1085)->text(), "Next");
  // Scrolled to the bottom: the backlight section.
  page->ScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  window.Refresh(status);
  QTest::qWait(200);
  const QString bottom = QString::fromStdString(folder + "/panels_throttle_calibration_bottom.png");
  ASSERT_TRUE(skelvar::testing::SaveWindowShot(&window, bottom));
  EXPECT_FALSE(QImage(throttle).isNull());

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
  const QString g1000 = QString::fromStdString(folder + "/panels_g1000_audio_calibration.png");
  ASSERT_TRUE(skelvar::testing::SaveWindowShot(&window, g1000));
  EXPECT_EQ(audio->Button(1297)->text(), "Next");
}

}  // namespace
