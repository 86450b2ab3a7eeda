// The hardware test window under a virtual X display: its menu, the
// airspeed test page, the gauge calibration menu and four calibration pages, saved as PNG files in the build folder (screenshots/)
// for a person to look at.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "instruments/hardware_test_window.h"
#include "skelvar/testing/fake_host_client.h"
#include "skelvar/testing/fakes.h"
#include "skelvar/testing/xvfb.h"

namespace {

// Fills a status block by hand, drives the real window by clicks against a fake host client and
// saves a PNG at each stop. The pictures are for a person, so the checks on them ask little more
// than that each file was saved. The status object is shared with the window, and each batch of
// changes to it is followed by Refresh before the next click or shot. Pages are nested, so Back
// has to be pressed once per level before a button of another menu is used.
TEST(Screenshots, HardwareTestMenuAirspeedPageAndCalibrationPages) {
  if (!skelvar::testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  skelvar::testing::XvfbApplication app("instruments_screenshot_test");
  ASSERT_TRUE(app.Start());
  const std::string folder = app.Folder();

  skelvar::testing::FakeHostClient client;
  skelvar::testing::FakeConfirmer confirmer;
  skelvar::testing::FakeProcesses processes;
  client.Open("127.0.0.1", 16236);
  instruments::HardwareTestWindow window(client, confirmer, processes, "/opt/Sim");
  auto status = std::make_shared<instruments::HardwareStatus>();
  for (int type : {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1034, 1035, 1036, 1037})
    status->record.SetCount(type, 1);
  status->record.SetCount(1005, 2);  // a conflict, as the technician would see it
  // Sixteen characters and the closing zero make 17 bytes, offsets 4 to 20, so they end before the
  // second text at offset 24, whose length of 6 also counts its zero.
  std::memcpy(status->record.Block(1007) + 4, "AS-20230117-0042", 17);
  std::memcpy(status->record.Block(1007) + 24, "1.4.2", 6);
  status->hostAddress = "127.0.0.1";
  window.Refresh(status);
  window.SetButtonMark(1076, true);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
  QTest::qWait(200);
  const QString menu = QString::fromStdString(folder + "/hardware_test_menu.png");
  ASSERT_TRUE(skelvar::testing::SaveWindowShot(&window, menu));

  window.ButtonById(1418)->click();
  window.Gauges()->ButtonById(1424)->click();
  instruments::GaugeTestPage* page = window.Gauges()->GaugePageOf(1007);
  window.Refresh(status);
  page->Box(1431)->setText("150");
  page->ButtonById(1433)->click();
  window.Refresh(status);
  QTest::qWait(200);
  const QString airspeed = QString::fromStdString(folder + "/hardware_test_airspeed.png");
  ASSERT_TRUE(skelvar::testing::SaveWindowShot(&window, airspeed));
  EXPECT_EQ(page->Box(1431)->text(), "150.00");
  EXPECT_FALSE(QImage(airspeed).isNull());

  // The gauge calibration menu and four of its pages, mid-run.
  window.BackButton()->click();
  // Two presses for two levels: the first leaves the airspeed page, the second the gauge menu
  // opened by 1418, which leads back to the menu that holds 1419.
  window.BackButton()->click();
  for (int type = 1007; type <= 1022; ++type) status->record.SetCount(type, 1);
  window.Refresh(status);
  window.ButtonById(1419)->click();
  window.Refresh(status);
  QTest::qWait(200);
  ASSERT_TRUE(skelvar::testing::SaveWindowShot(&window, QString::fromStdString(folder + "/gauge_calibration_menu.png")));

  instruments::GaugeCalibrationContainer* calibration = window.GaugeCalibration();
  auto shoot = [&](int button, int block, const char* file, const std::function<void(instruments::GaugeCalibrationPage*)>& drive) {
    calibration->ButtonById(button)->click();
    instruments::GaugeCalibrationPage* p = calibration->PageOf(block);
    window.Refresh(status);
    drive(p);
    window.Refresh(status);
    QTest::qWait(200);
    const QString path = QString::fromStdString(folder + "/" + file);
    // EXPECT and not ASSERT: after a failed shot the lambda still reaches Back, so the next call
    // finds the calibration menu open.
    EXPECT_TRUE(skelvar::testing::SaveWindowShot(&window, path)) << file;
    EXPECT_FALSE(QImage(path).isNull()) << file;
    window.BackButton()->click();
  };
  shoot(1424, 1007, "gauge_calibration_airspeed.png", [](instruments::GaugeCalibrationPage* p) {
    for (int i = 0; i < 3; ++i) p->ButtonById(1500)->click();  // the backlight to its success text
  });
  // Set before the page is driven: the first press only starts the section, the second asks for
  // the point call that gets this 258.
  client.SetCommandResult("HLMK_CalibrateVor1IndicatorGaugeNavPointer", 258);
  shoot(1691, 1018, "gauge_calibration_vor1.png", [](instruments::GaugeCalibrationPage* p) {
    p->ButtonById(1968)->click();
    p->ButtonById(1968)->click();  // no answer: the time-out text
  });
  shoot(1422, 1009, "gauge_calibration_attitude.png", [](instruments::GaugeCalibrationPage* p) {
    // Press 1 shows the first point and each later press finishes one point, so press 9 leaves the
    // ninth on show.
    for (int i = 0; i < 9; ++i) p->ButtonById(1521)->click();  // the pitch at its ninth point
  });
  shoot(1421, 1008, "gauge_calibration_altimeter.png", [](instruments::GaugeCalibrationPage* p) {
    p->ButtonById(1604)->click();
    p->Scroller()->Vertical()->setValue(p->Scroller()->Vertical()->maximum());
  });
}

}  // namespace
