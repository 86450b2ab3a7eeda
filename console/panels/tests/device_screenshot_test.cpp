// The KMA 26 page and the DA40NG test page under a virtual X display, saved
// as PNG files in the build folder (screenshots/) for a person to look at.
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "instruments/hardware_test_window.h"
#include "page_test_support.h"
#include "instruments/window_tables.h"
#include "panels/radio_pages.h"
#include "screenshot_support.h"

namespace {

using panels::testing::Put16;

TEST(Screenshots, Kma26AndDa40TestPages) {
  if (!skelvar::testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  panels::testing::ScreenshotBench bench;
  ASSERT_TRUE(bench.Start("panels_device_screenshot_test"));
  instruments::HardwareTestWindow& window = *bench.window;
  auto status = std::make_shared<instruments::HardwareStatus>();
  for (const panels::RadioTable& r : panels::RadioTables()) status->record.SetCount(r.block, 1);
  status->record.SetCount(1038, 1);
  uint8_t* kma = status->record.Block(1023);
  kma[51] = 1;  // COM1
  kma[54] = 1;  // NAV1
  kma[49] = 1;  // MKR
  kma[64] = 2;  // C2
  kma[65] = 1;  // HI SENS
  kma[66] = 2;  // ALL
  kma[61] = 250;  // outer knob stepped back
  status->hostAddress = "127.0.0.1";
  window.Refresh(status);
  window.resize(1280, 800);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
  window.ButtonById(2029)->click();
  auto* radios = qobject_cast<panels::RadioContainer*>(window.PageByName(instruments::page::kRadioMenu));
  ASSERT_NE(radios, nullptr);
  radios->ButtonById(1588)->click();
  radios->PageOf(1023)->Button(1368)->click();
  window.Refresh(status);
  QTest::qWait(200);
  ASSERT_TRUE(bench.Save("panels_kma26_test.png"));
  window.Back();
  window.Back();

  uint8_t* da = status->record.Block(1038);
  da[48] = 1 << 4;                  // ELT switch
  da[49] = 2;                       // START
  da[50] = (1 << 2) | (1 << 4);     // avionic master, fuel pumps
  da[51] = 1;                       // engine voter
  da[52] = (1 << 1) | (1 << 3);     // landing, position
  da[53] = 2;                       // flaps LDG
  da[55] = 1;
  da[56] = 2;
  da[57] = 1 << 1;                  // parking brake
  Put16(da, 58, 3000);
  Put16(da, 60, 1000);
  Put16(da, 62, 520);
  Put16(da, 66, 100);
  Put16(da, 68, 500);
  Put16(da, 70, 900);
  Put16(da, 72, 600);
  Put16(da, 78, 1000);
  Put16(da, 84, 300);
  Put16(da, 90, 1000);
  Put16(da, 132, 700);
  Put16(da, 138, 1000);
  Put16(da, 140, 128);
  window.ButtonById(2253)->click();
  window.Refresh(status);
  QTest::qWait(200);
  ASSERT_TRUE(bench.Save("panels_da40ng_test.png"));
}

}  // namespace
