// The radio, warning panel and DA40NG pages end to end: the real client
// library and the host beside the virtual cockpit (C172, then DA40NG) and
// the stand-in simulator; the pages refreshed from the host's device blocks
// as the console's status pass does it, and what they send checked on the
// virtual devices.
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <memory>

#include <gtest/gtest.h>

#include "host_rig_support.h"
#include "instruments/hardware_test_window.h"
#include "instruments/window_tables.h"
#include "panels/calibration_page.h"
#include "panels/da40_pages.h"
#include "panels/factory.h"
#include "panels/radio_pages.h"
#include "platform/line_control.h"

namespace panels {
namespace {

class DeviceRigTest : public testing::HostRigTest {
 protected:
  static void SetUpTestSuite() { StartRig("panels_device_rig"); }

  // The system and the window, then passes until the host serves `block`.
  void StartWithWindow(const std::string& cockpit, int block) {
    ASSERT_NO_FATAL_FAILURE(StartSystem(cockpit));
    OpenWindow();
    ASSERT_TRUE(PassUntil([&] { return client_.ConnectStatus() == 1 && record_.DeviceCount(block) == 1; }, 90000))
        << rig_->HostOutput();
  }
  static std::string Payload(std::vector<uint8_t> bytes) { return "OK " + plat::linectl::HexText(bytes); }
};

TEST_F(DeviceRigTest, C172RadioStackAndWarningPanel) {
  ASSERT_NO_FATAL_FAILURE(StartWithWindow("c172", kKma26Block));
  ASSERT_TRUE(PassUntil([&] {
    return record_.DeviceCount(kKr87Block) == 1 && record_.DeviceCount(kWarnPanelBlock) == 1;
  }, 60000));
  window_->ButtonById(2029)->click();
  auto* radios = qobject_cast<RadioContainer*>(window_->PageByName(instruments::page::kRadioMenu));
  ASSERT_NE(radios, nullptr);
  Pass();

  // KMA 26: a key lights its lamp; an LED button reaches the panel's word.
  radios->ButtonById(1588)->click();
  RadioPage* kma = radios->PageOf(kKma26Block);
  ASSERT_TRUE(kma->isVisible());
  ASSERT_EQ(Cockpit("set 2017 211F 1"), "OK");
  EXPECT_TRUE(PassUntil([&] { return kma->Label(2040)->CurrentColour() == Colour::Green; }, 30000))
      << Cockpit("get 2017 211F");
  kma->Button(1368)->click();  // COM1
  kma->Button(1373)->click();  // MKR
  EXPECT_TRUE(PassUntil([&] { return Cockpit("last 2017 2A18") == Payload({0x21, 0x00}); }, 30000))
      << Cockpit("last 2017 2A18");
  window_->Back();

  // KX 155A: an encoder step and the LCD.
  radios->ButtonById(2032)->click();
  RadioPage* kx = radios->PageOf(kKx155aBlock);
  ASSERT_TRUE(kx->isVisible());
  Pass();
  ASSERT_EQ(Cockpit("step 2018 2B04 up"), "OK");
  EXPECT_TRUE(PassUntil([&] {
    const QString t = kx->Label(2089)->text();
    return t == "InterClockwise" || t == "InterAntiClockwise";
  }, 30000)) << kx->Label(2089)->text().toStdString();
  kx->Button(kRadioLcdOnOff)->click();
  EXPECT_EQ(kx->Label(IDC_LCD_STATE)->text(), "ON");
  EXPECT_TRUE(PassUntil([&] { return Cockpit("last 2018 2A1A 00") == Payload({0x00, 0x01, 0x00}); }, 30000))
      << Cockpit("last 2018 2A1A 00");
  window_->Back();

  // KR 87 unplugged: its page closes.
  radios->ButtonById(1560)->click();
  RadioPage* kr = radios->PageOf(kKr87Block);
  ASSERT_TRUE(kr->isVisible());
  ASSERT_EQ(Cockpit("unplug 201B"), "OK");
  EXPECT_TRUE(PassUntil([&] { return !kr->isVisible(); }, 60000));
  EXPECT_FALSE(radios->ButtonById(1560)->isEnabled());
  EXPECT_TRUE(radios->ButtonById(1588)->isVisible());
  window_->Back();
  EXPECT_FALSE(radios->isVisible());

  // Warning panel: a lamp button and the test/bright/dim switch.
  window_->ButtonById(1418)->click();
  window_->Gauges()->ButtonById(2144)->click();
  auto* warn = qobject_cast<WarnPanelPage*>(window_->Gauges()->PageOf(kWarnPanelBlock));
  ASSERT_NE(warn, nullptr);
  ASSERT_TRUE(warn->isVisible());
  warn->Button(2174)->click();  // LOWFUEL
  EXPECT_TRUE(PassUntil([&] { return Cockpit("last 2021 2A25") == Payload({0x02, 0x00}); }, 30000))
      << Cockpit("last 2021 2A25");
  ASSERT_EQ(Cockpit("set 2021 2129 2"), "OK");  // bright
  EXPECT_TRUE(PassUntil([&] { return warn->Label(2118)->CurrentColour() == Colour::Green; }, 30000))
      << +record_.Block(kWarnPanelBlock)[51];
  EXPECT_EQ(warn->Label(2107)->CurrentColour(), Colour::Default);
}

TEST_F(DeviceRigTest, Da40LandingLightFlapsLedAndFuelSelectorCalibration) {
  ASSERT_NO_FATAL_FAILURE(StartWithWindow("da40ng", 1038));
  window_->ButtonById(2253)->click();
  auto* test = qobject_cast<Da40TestPage*>(window_->PageByName(instruments::page::kDa40Test));
  ASSERT_TRUE(test->isVisible());
  ASSERT_EQ(Cockpit("set 2026 2106 1"), "OK");  // landing light
  EXPECT_TRUE(PassUntil([&] {
    return test->Label(2265)->text() == "ON" && test->Label(2265)->CurrentColour() == Colour::Green;
  }, 30000));
  test->Button(2266)->click();  // UP LED
  EXPECT_TRUE(PassUntil([&] { return Cockpit("last 2026 2A29") == Payload({0x00, 0x01}); }, 30000))
      << Cockpit("last 2026 2A29");
  window_->Back();

  // The fuel selector calibrated at three positions of the virtual selector.
  window_->ButtonById(2254)->click();
  auto* cal = qobject_cast<PanelCalibrationWidget*>(window_->PageByName(instruments::page::kDa40Cal));
  ASSERT_TRUE(cal->isVisible());
  cal->Button(2347)->click();  // Start: calibrate mode
  ASSERT_EQ(cal->Button(2347)->text(), "Next") << cal->Get<QLabel>(2346)->text().toStdString();
  for (int v : {1000, 2000, 3000}) {
    ASSERT_EQ(Cockpit("point 2026 2D15 0 " + std::to_string(v)), "OK");
    ASSERT_TRUE(PassUntil([&] { return cal->Label(2345)->text() == QString::number(v); }, 30000));
    cal->Button(2347)->click();
    ASSERT_TRUE(PassUntil([&] { return !cal->Busy(); }, 30000));
  }
  ASSERT_EQ(cal->Button(2347)->text(), "Save") << cal->Get<QLabel>(2346)->text().toStdString();
  cal->Button(2347)->click();
  ASSERT_TRUE(PassUntil([&] { return !cal->Busy(); }, 30000));
  EXPECT_EQ(cal->Get<QLabel>(2346)->text().toStdString(),
            "The fuel calibration success.Please click the OK button to complete the calibration");
  cal->Button(2347)->click();  // OK: quits calibrate mode
  EXPECT_TRUE(PassUntil([&] { return Cockpit("calmode 2026") == "OK 0"; }, 30000));
  EXPECT_EQ(Cockpit("get 2026 2D15 1"), "OK 1000");
  EXPECT_EQ(Cockpit("get 2026 2D15 2"), "OK 2000");
  EXPECT_EQ(Cockpit("get 2026 2D15 3"), "OK 3000");
  window_->Back();

  // The test page classifies the selector by the stored points.
  window_->ButtonById(2253)->click();
  ASSERT_EQ(Cockpit("point 2026 2D15 0 2100"), "OK");
  EXPECT_TRUE(PassUntil([&] { return test->Label(2291)->text() == "CROSS"; }, 30000))
      << Word(1038, 66) << " " << Word(1038, 68) << " " << Word(1038, 70);
  ASSERT_EQ(Cockpit("point 2026 2D15 0 2900"), "OK");
  EXPECT_TRUE(PassUntil([&] { return test->Label(2291)->text() == "ON"; }, 30000));
}

}  // namespace
}  // namespace panels
