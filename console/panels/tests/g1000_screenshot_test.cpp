// The G1000 PFD bezel test page (some keys and knobs pressed) and the audio
// panel test page under a virtual X display, saved as PNG files in the build
// folder (screenshots/) for a person to look at.
#include <QPushButton>
#include <QTest>

#include <cstdio>

#include <gtest/gtest.h>

#include "instruments/window_tables.h"
#include "page_test_support.h"
#include "panels/g1000_pages.h"
#include "screenshot_support.h"

namespace {

using panels::testing::Put16;

TEST(Screenshots, PfdAndAudioPanelTestPages) {
  if (!skelvar::testing::XvfbDisplay::Available()) GTEST_SKIP() << "Xvfb is not installed";
  panels::testing::ScreenshotBench bench;
  ASSERT_TRUE(bench.Start("panels_g1000_screenshot_test"));
  instruments::HardwareTestWindow& window = *bench.window;
  auto status = std::make_shared<instruments::HardwareStatus>();
  for (int type : {1035, 1036, 1037}) status->record.SetCount(type, 1);
  uint8_t* pfd = status->record.Block(1035);
  std::snprintf(reinterpret_cast<char*>(pfd + 4), 20, "PFD-0042");
  std::snprintf(reinterpret_cast<char*>(pfd + 24), 20, "1.07");
  pfd[48] = 0x01 | (1 << 2) | (1 << 4);  // connected, COM transfer, Menu
  pfd[49] = (1 << 1) | (1 << 4);         // SK1, SK4
  pfd[50] = (1 << 4) | (1 << 5);         // SK12, AP
  pfd[51] = (1 << 0) | (1 << 5);         // HDG, ALT
  Put16(pfd, 56, 4);   // Fine Nav DN
  Put16(pfd, 62, 3);   // COM VOL UP
  Put16(pfd, 66, 2);   // BARO DN
  Put16(pfd, 68, 2);   // Range Zoom Out
  Put16(pfd, 70, 5);   // Fine FMS UP
  uint8_t* audio = status->record.Block(1037);
  audio[48] = 0x01 | (1 << 2);  // connected, Com1
  audio[49] = (1 << 6);         // Nav1
  audio[50] = (1 << 4) | (1 << 6);  // Pilot, display backup
  Put16(audio, 52, 3);          // Pilot UP
  status->g1000Address = "127.0.0.2";
  window.Refresh(status);
  window.resize(1024, 720);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 20000));
  window.ButtonById(1250)->click();
  window.Refresh(status);
  QTest::qWait(200);
  ASSERT_TRUE(bench.Save("panels_g1000_pfd_test.png"));
  // The smallest window: the soft keys move down and left, the right column in.
  window.resize(800, 600);
  QTest::qWait(200);
  ASSERT_TRUE(bench.Save("panels_g1000_pfd_test_small.png"));
  window.Back();
  window.resize(1024, 720);
  window.ButtonById(1252)->click();
  auto* page = qobject_cast<panels::CG1000AudioDialog*>(window.PageByName(instruments::page::kAudioTest));
  ASSERT_NE(page, nullptr);
  page->Button(1290)->click();  // ALL ON: the button offers ALL OFF
  window.Refresh(status);
  QTest::qWait(200);
  ASSERT_TRUE(bench.Save("panels_g1000_audio_test.png"));
}

}  // namespace
