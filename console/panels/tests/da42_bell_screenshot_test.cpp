// The DA42NG test page and the Bell 206 cyclic test page under a virtual X
// display, saved as PNG files in the build folder (screenshots/) for a
// person to look at.
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "page_test_support.h"
#include "instruments/hardware_test_window.h"
#include "instruments/window_tables.h"
#include "panels/bell206_pages.h"
#include "panels/da42_pages.h"
#include "screenshot_support.h"

namespace {

using panels::testing::Put16;

TEST(Screenshots, Da42TestPageAndBellCyclicPage) {
  if (!skelvar::testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  panels::testing::ScreenshotBench bench;
  ASSERT_TRUE(bench.Start("panels_da42_bell_screenshot_test"));
  instruments::HardwareTestWindow& window = *bench.window;
  auto status = std::make_shared<instruments::HardwareStatus>();
  for (int type : {1031, 1032, 1033, 1039}) status->record.SetCount(type, 1);
  uint8_t* da = status->record.Block(1039);
  da[48] = 1 << 4;                  // ELT switch
  da[49] = (1 << 1) | (1 << 4);     // landing, strobe
  da[50] = 2;                       // LH voter AUTO
  da[54] = 1;                       // de-ice NORM
  da[58] = 1;                       // start LEFT
  da[59] = (1 << 1) | (1 << 5);     // elect master, LH fuel pump
  da[60] = 2;                       // flaps LDG
  Put16(da, 112, 3000);
  Put16(da, 114, 1000);
  Put16(da, 116, 2500);  // left fuel: Cross
  Put16(da, 120, 100);
  Put16(da, 122, 2000);
  Put16(da, 124, 4000);
  Put16(da, 126, 50);    // right fuel: uncalibrated, Error
  for (int axis = 0; axis < 9; ++axis) {
    const int base = axis < 3 ? 136 + 12 * axis : 172 + 8 * (axis - 3);
    Put16(da, base, static_cast<uint16_t>(1000 + 300 * axis));
    Put16(da, base + 4, 200);
    Put16(da, base + 6, 3900);
  }
  uint8_t* cy = status->record.Block(1031);
  cy[50] = 1;  // star trim
  cy[52] = 1;  // push-to-talk
  cy[53] = 3;  // trim hat left
  Put16(cy, 54, 3000);
  Put16(cy, 58, 100);
  Put16(cy, 60, 3900);
  Put16(cy, 62, 1900);
  Put16(cy, 64, 2100);
  Put16(cy, 66, 1200);
  Put16(cy, 70, 100);
  Put16(cy, 72, 3900);
  Put16(cy, 74, 1900);
  Put16(cy, 76, 2100);
  status->hostAddress = "127.0.0.1";
  window.Refresh(status);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));

  window.ButtonById(2256)->click();
  auto* da42 = qobject_cast<panels::Da42TestPage*>(window.PageByName(instruments::page::kDa42Test));
  ASSERT_NE(da42, nullptr);
  da42->Button(16)->click();
  da42->Button(14)->click();
  window.Refresh(status);
  QTest::qWait(200);
  ASSERT_TRUE(bench.Save("panels_da42_test.png"));
  // Scrolled to the far corner: the elevator trim group.
  da42->HorizontalBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  da42->VerticalBar()->triggerAction(QAbstractSlider::SliderToMaximum);
  QTest::qWait(200);
  ASSERT_TRUE(bench.Save("panels_da42_test_corner.png"));
  EXPECT_EQ(da42->Label(2338)->text(), "Cross");
  window.Back();

  window.ButtonById(2187)->click();
  auto* menu = qobject_cast<panels::BellTestMenu*>(window.PageByName(instruments::page::kBell206Test));
  ASSERT_NE(menu, nullptr);
  menu->ButtonById(2190)->click();
  window.Refresh(status);
  QTest::qWait(200);
  ASSERT_TRUE(bench.Save("panels_bell206_cyclic.png"));
  EXPECT_FALSE(QImage(QString::fromStdString(bench.Folder() + "/panels_bell206_cyclic.png")).isNull());
}

}  // namespace
